// A widget as the window a device presents into: a real change of its size
// loses the flip chain until Restore makes it at the new size, while the
// sizing Qt reports when the widget is first shown and a hide by the program
// lose nothing.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include "platform/display/com_ptr.h"
#include "platform/display/ddraw.h"
#include "platform/display/qt_display_window.h"

namespace orrin::test {
namespace {

class QtDisplayWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        widget.resize(40, 30);
        ASSERT_EQ(DirectDrawCreate(nullptr, device.ReleaseAndGetAddressOf(), nullptr), DD_OK);
        ASSERT_EQ(device->SetCooperativeLevel(&window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX), DD_OK);
        ASSERT_EQ(device->SetDisplayMode(40, 30, 16), DD_OK);
        DDSURFACEDESC desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        desc.dwBackBufferCount = 1;
        ASSERT_EQ(device->CreateSurface(&desc, primary.ReleaseAndGetAddressOf(), nullptr), DD_OK);
    }

    static void Settle() { QCoreApplication::processEvents(); }

    QWidget widget;
    QtDisplayWindow window{&widget, FramePath::QtPainting};
    ComPtr<IDirectDraw> device;
    ComPtr<IDirectDrawSurface> primary;
};

TEST_F(QtDisplayWindowTest, ARealResizeLosesTheChainTheFirstShowAndAProgramHideDoNot) {
    EXPECT_EQ(window.ClientSize(), (TSize{40, 30}));
    widget.show();
    Settle();
    EXPECT_EQ(primary->IsLost(), DD_OK) << "shown at the size the chain was made at";
    EXPECT_TRUE(window.IsMapped());

    widget.resize(50, 30);
    Settle();
    EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(window.ClientSize(), (TSize{50, 30}));
    ASSERT_EQ(primary->Restore(), DD_OK);
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    ASSERT_EQ(primary->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.dwWidth, 50u);

    widget.hide();
    Settle();
    EXPECT_EQ(primary->IsLost(), DD_OK) << "hidden by the program, not unmapped by the window system";
    EXPECT_TRUE(window.IsMapped());
}

}  // namespace
}  // namespace orrin::test
