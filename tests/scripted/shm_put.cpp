// The MIT-SHM presenter never rewrites its shared image while the X server
// may still be reading the last put: with the server stopped (SIGSTOP) after
// a frame was put, the next frame is not converted until the server has
// carried that put out.
//
//   orrin-test-shm-put XVFB_PID      (DISPLAY names that server)
//
// Exits 0 when the second frame waited for the server, 1 when it did not.
#include <signal.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/x11/shm_presenter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: orrin-test-shm-put XVFB_PID\n");
        return 2;
    }
    const pid_t server = static_cast<pid_t>(std::atoi(argv[1]));
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QWidget widget;
    widget.resize(64, 48);
    widget.show();
    QElapsedTimer shown;
    shown.start();
    while (!widget.windowHandle()->isExposed() && shown.elapsed() < 5000) app.processEvents(QEventLoop::AllEvents, 10);
    auto presenter = orrin::ShmPresenter::Create(&widget);
    if (!presenter) {
        std::fprintf(stderr, "FAIL: no MIT-SHM presenter on this server\n");
        return 1;
    }
    xcb_connection_t* c = app.nativeInterface<QNativeInterface::QX11Application>()->connection();
    std::vector<uint16_t> frame(64 * 48, 0xF800);
    presenter->PresentWhole(orrin::Frame{frame.data(), 64, 48, 128});  // the image is made and the first frame put
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // and carried out

    kill(server, SIGSTOP);
    std::fill(frame.begin(), frame.end(), 0x07E0);
    presenter->PresentWhole(orrin::Frame{frame.data(), 64, 48, 128});  // put; the server cannot read it yet
    std::atomic<bool> resumed{false};
    std::thread resume([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        resumed = true;
        kill(server, SIGCONT);
    });
    std::fill(frame.begin(), frame.end(), 0x001F);
    presenter->PresentWhole(orrin::Frame{frame.data(), 64, 48, 128});  // must wait for the server before converting
    const bool waited = resumed;
    resume.join();
    if (!waited) {
        std::fprintf(stderr, "FAIL: the next frame was converted into the image while the server had not read the last put\n");
        return 1;
    }
    std::printf("shm_put: the next frame waited for the server\n");
    return 0;
}
