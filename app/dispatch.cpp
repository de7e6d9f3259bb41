#include "app/dispatch.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/host_window_choice.h"
#include "app/information.h"
#include "platform/core/strings.h"
#include "platform/core/window_system.h"
#include "platform/forms/application.h"
#include "platform/x11/x11.h"
#include "saver/Main.h"
#include "settings/Setting.h"

namespace orrin {

int RunOrrin(int& argc, char** argv) {
    const std::vector<std::string> commandLine(argv + std::min(argc, 1), argv + argc);
    // Answered before any display is opened: it works without one.
    if (const auto what = RequestedInformation(commandLine)) {
        std::fputs(InformationText(*what).c_str(), stdout);
        std::fflush(stdout);
        return 0;
    }
    auto& app = Application();
    try {
        // The preview and a daemon's window are X windows: those runs need X.
        const Mode mode = SelectMode(argc > 1 ? argv[1] : nullptr);
        // So does a run that names its X display.
        ChooseWindowSystem(NamesXDisplay(commandLine) || mode == Mode::Preview ||
                           (mode == Mode::Saver && (HostWindowOnCommandLine(commandLine) ||
                                                    std::getenv("XSCREENSAVER_WINDOW"))));
        if (mode != Mode::Settings) DecodeFirstPictureAhead();  // while the window system starts
        app.Initialize(argc, argv);
        std::vector<std::string> arguments;
        for (int i = 1; i <= ParamCount(); ++i) arguments.push_back(ParamStr(i));
        // Inside a daemon's window nobody could answer a box, not even the
        // one that says the daemon's window is unusable.
        if (SelectMode(ParamStr(1).c_str()) == Mode::Saver) app.SetUnattended(HostWindowOnCommandLine(arguments));
        CommandLine line = ReadCommandLine(arguments, std::getenv("XSCREENSAVER_WINDOW"), IsWindow);
        switch (line.mode) {
            case Mode::Saver: {
                if (line.saver.hostWindow != 0) app.SetUnattended(true);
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
                ShowWindow(line.saver.previewParent, SW_SHOW);
                GetWindowRect(line.saver.previewParent, line.saver.previewRect);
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
