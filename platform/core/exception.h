#pragma once
// The one exception base class of the system. Every error that the framework
// layer, the registry, the decoders or the display raise derives from it; the
// application object shows its message in the standard error box.

#include <stdexcept>
#include <string>

namespace orrin {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    // UTF-8 text shown to the user.
    std::string Message() const { return what(); }
};

// Text that is not an integer: "'%s' は整数ではありません".
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Reading or writing a registry value failed.
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

// A picture could not be decoded or read.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// A window could not be created (for instance a parent that names no window).
class EWindowError : public Exception {
public:
    using Exception::Exception;
};

// Replaces the first "%s" of a fixed message text with an argument.
inline std::string FormatMessage(const std::string& pattern, const std::string& argument) {
    const auto at = pattern.find("%s");
    if (at == std::string::npos) return pattern;
    return pattern.substr(0, at) + argument + pattern.substr(at + 2);
}

}  // namespace orrin
