#include "app/dispatch.h"

#include <cstdlib>
#include <exception>
#include <string>

#include "app/host_window_choice.h"
#include "app/preview_globals.h"
#include "platform/core/strings.h"
#include "platform/forms/application.h"
#include "platform/x11/x11.h"
#include "saver/Main.h"
#include "settings/Setting.h"

namespace orrin {

Mode SelectMode(const char* firstArgument) {
    const std::string selection = AnsiLowerCase(Copy(firstArgument ? firstArgument : "", 2, 1));
    if (selection == "s") return Mode::Saver;
    if (selection == "c") return Mode::Settings;
    if (selection == "p") return Mode::Preview;
    return Mode::Saver;
}

int RunOrrin(int& argc, char** argv) {
    auto& app = Application();
    try {
        app.Initialize(argc, argv);
        const std::string first = ParamStr(1);
        switch (SelectMode(first.c_str())) {
            case Mode::Saver: {
                std::vector<std::string> arguments;
                for (int i = 1; i <= ParamCount(); ++i) arguments.push_back(ParamStr(i));
                // Inside a daemon's window nobody could answer a box, not even
                // the one that says the daemon's window is unusable.
                app.SetUnattended(HostWindowOnCommandLine(arguments));
                if (const auto host = ChooseHostWindow(arguments, std::getenv("XSCREENSAVER_WINDOW"), IsWindow)) {
                    hostWindow = *host;
                    app.SetUnattended(true);
                }
                app.CreateForm(Form1);
                break;
            }
            case Mode::Settings:
                app.CreateForm(Form2);
                break;
            case Mode::Preview:
                previewParent = static_cast<uint32_t>(StrToInt(ParamStr(2)));
                ShowWindow(previewParent, SW_SHOW);
                GetWindowRect(previewParent, previewRect);
                previewMode = true;
                app.CreateForm(Form1);
                break;
        }
        app.Run();
    } catch (const std::exception& e) {
        app.ShowException(e);
    }
    app.Finalize();
    return 0;
}

}  // namespace orrin
