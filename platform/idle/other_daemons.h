#pragma once
// Other programs of the user's that start savers or lockers at idle time:
// two watches would both act, so each one found is named.

#include <string>
#include <vector>

namespace orrin {

// The names of those running as this user, each once.
[[nodiscard]] std::vector<std::string> OtherIdleDaemons();

}  // namespace orrin
