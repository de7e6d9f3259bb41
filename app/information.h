#pragma once
// The two questions every command-line program answers without doing its
// work: how it is used, and which version it is. They are exactly these four
// words as the first argument; anything else still picks a mode.

#include <optional>
#include <string>
#include <vector>

namespace orrin {

enum class Information { Usage, Version };

// `arguments` are those after the program's path.
[[nodiscard]] std::optional<Information> RequestedInformation(const std::vector<std::string>& arguments);

// The text printed on standard output for the request, ending in a newline.
[[nodiscard]] std::string InformationText(Information what);

}  // namespace orrin
