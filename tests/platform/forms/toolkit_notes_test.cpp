// Qt's note about a missing runtime folder, and its keyboard's notes on a
// surface not its own, are dropped; everything else that Qt says still
// reaches standard error.
#include "platform/forms/toolkit_notes.h"

#include <QStandardPaths>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace orrin {
namespace {

TEST(ToolkitNotes, NoRuntimeFolderIsNoNewsButOtherWarningsStay) {
    std::optional<std::string> saved;
    if (const char* value = std::getenv("XDG_RUNTIME_DIR")) saved = value;
    ::unsetenv("XDG_RUNTIME_DIR");
    DropToolkitNotesNobodyCaused();
    DropToolkitNotesNobodyCaused();  // a second call changes nothing
    testing::internal::CaptureStderr();
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    qWarning("a warning of the toolkit's own");
    // As Qt's Wayland keyboard says them when it enters and leaves a cover.
    qWarning("QObject::connect(QtWaylandClient::QWaylandWindow, QtWaylandClient::QWaylandInputDevice::Keyboard): invalid nullptr parameter");
    qWarning("QObject::disconnect: Unexpected nullptr parameter");
    const std::string said = testing::internal::GetCapturedStderr();
    if (saved) ::setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
    EXPECT_FALSE(runtime.isEmpty());  // Qt still has its folder
    EXPECT_EQ(said.find("XDG_RUNTIME_DIR"), std::string::npos) << said;
    EXPECT_NE(said.find("a warning of the toolkit's own"), std::string::npos) << said;
    EXPECT_EQ(said.find("nullptr parameter"), std::string::npos) << said;
}

}  // namespace
}  // namespace orrin
