// orrin-idle: runs the saver when the desktop has been idle for a while.
#include "idle/autostart.h"
#include "idle/options.h"
#include "idle/saver_process.h"
#include "idle/watch.h"
#include "platform/idle/other_daemons.h"
#include "platform/idle/single_instance.h"

#include <cstdio>

// Exits with 2 for a bad command line and 1 for a failed autostart change; otherwise with 0 or
// whatever the watch returns.
int main(int argc, char** argv) {
    using namespace orrin;
    const IdleOptions options = ParseIdleOptions({argv + 1, argv + argc});
    if (!options.error.empty()) {
        std::fprintf(stderr, "orrin-idle: %s\n%s", options.error.c_str(), kIdleUsage);
        return 2;
    }
    switch (options.action) {
        case IdleOptions::Action::Help:
            std::fputs(kIdleUsage, stdout);
            return 0;
        case IdleOptions::Action::AutostartOn:
        case IdleOptions::Action::AutostartOff: {
            // The timeout goes into the entry as the user typed it. If none was given the text is
            // empty and the entry carries no --timeout.
            const AutostartResult result = options.action == IdleOptions::Action::AutostartOn
                                               ? WriteAutostart(OwnPath(), options.timeout_text)
                                               : RemoveAutostart();
            std::fprintf(result.ok ? stdout : stderr, "orrin-idle: %s\n", result.message.c_str());
            return result.ok ? 0 : 1;
        }
        case IdleOptions::Action::Watch:
            break;
    }
    const std::string session = SessionKey();
    std::unique_ptr<SessionClaim> claim;
    // Without a session key there is nothing to claim, and the watch runs without the
    // single-instance check.
    if (!session.empty()) {
        // The claim lives in main's scope, so it is held until RunIdleWatch has returned. A second
        // instance exits with 0, since the session is already being watched.
        claim = SessionClaim::Take(session);
        if (!claim) {
            std::fprintf(stderr, "orrin-idle: already watching this session\n");
            return 0;
        }
    }
    for (const std::string& daemon : OtherIdleDaemons())
        std::fprintf(stderr, "orrin-idle: %s is running too and may start its own saver or locker at idle time\n",
                     daemon.c_str());
    return RunIdleWatch(options.timeout, FindSaver(OwnPath()));
}
