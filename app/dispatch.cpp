#include "app/dispatch.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/information.h"
#include "app/window_system_choice.h"
#include "platform/core/environment.h"
#include "platform/core/exception.h"
#include "platform/forms/application.h"
#include "platform/forms/session_bus.h"
#include "platform/windowing/display_loss_guard.h"
#include "platform/windowing/window_system.h"
#include "saver/Main.h"
#include "settings/Setting.h"

namespace orrin {

int RunOrrin(int& argc, char** argv) {
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    // Answered before any display is opened: it works without one.
    if (const auto what = RequestedInformation(arguments)) {
        std::fputs(InformationText(*what).c_str(), stdout);
        std::fflush(stdout);
        return 0;
    }
    auto& app = Application();
    try {
        CommandLine line = ReadCommandLine(arguments, std::getenv("XSCREENSAVER_WINDOW"));
        const Surroundings surroundings = ReadSurroundings();
        const WindowSystemRequest request = RequestWindowSystem(line, surroundings);
        if (!QCoreApplication::instance() && !request.reachable)
            throw Exception(QT_TRANSLATE_NOOP("orrin", "ディスプレイを開けません"));
        // Every write of the environment before the first thread (the decoding) starts.
        if (!request.qtPlatform.empty()) (void)SetEnvironment("QT_QPA_PLATFORM", request.qtPlatform.c_str());
        if (!QCoreApplication::instance()) KeepFromLaunchingSessionBus();
        if (line.mode != Mode::Settings) DecodeFirstPictureAhead();  // while the window system starts
        {
            // Until the backend has taken over the display server's going away.
            const ServerWatches watches =
                QCoreApplication::instance() ? ServerWatches() : WatchServers(line, surroundings, request);
            const std::vector<int> sockets = watches.Sockets();
            const DisplayLossGuard guard(sockets);
            app.Initialize(argc, argv);
            UseWindowSystem(BackendFor(QGuiApplication::platformName().toStdString()).create());
            CurrentWindowSystem().Started();
        }
        WindowSystem& windows = CurrentWindowSystem();
        const std::exception_ptr unusable = [&] {
            try {
                FindWindows(line, [&windows](uint32_t id) { return windows.HostWindowExists(id); });
                return std::exception_ptr();
            } catch (...) {
                return std::current_exception();
            }
        }();
        // Inside a daemon's window nobody could answer a box, not even the
        // one that says the daemon's window is unusable.
        app.SetUnattended(line.Unattended());
        if (unusable) std::rethrow_exception(unusable);
        switch (line.mode) {
            case Mode::Saver: {
                // Never a box: a daemon's saver has nobody to answer one.
                for (const auto& complaint : line.complaints) std::fprintf(stderr, "orrin: %s\n", complaint.c_str());
                std::fflush(stderr);
                TForm1* saver = nullptr;
                app.CreateForm(saver, line.saver);
                break;
            }
            case Mode::Settings: {
                TForm2* dialog = nullptr;
                app.CreateForm(dialog);
                break;
            }
            case Mode::Preview: {
                windows.ShowHostWindow(line.saver.previewParent);
                windows.HostWindowRect(line.saver.previewParent, line.saver.previewRect);
                TForm1* preview = nullptr;
                app.CreateForm(preview, line.saver);
                break;
            }
        }
        app.Run();
    } catch (const std::exception& e) {
        app.ShowException(e);
    }
    app.Finalize();
    return 0;
}

}  // namespace orrin
