#pragma once
// How everything below the design's boxes fails: a value that is either the
// result or an Error with a message for a person. Exceptions stay where the
// design shows an error box (the framework's, the registry class's, the
// decoders of the program's own pictures); everywhere else a call that can
// fail returns Expected<T> and is marked [[nodiscard]].

#include <expected>
#include <string>
#include <utility>

namespace orrin {

class Error {
public:
    explicit Error(std::string message) : message_(std::move(message)) {}
    // UTF-8 text, one line, no full stop of its own.
    const std::string& Message() const { return message_; }
    // The same failure with what was being done in front: "reading X: <message>".
    [[nodiscard]] Error Within(const std::string& context) const { return Error(context + ": " + message_); }
    bool operator==(const Error&) const = default;

private:
    std::string message_;
};

template <class T = void>
using Expected = std::expected<T, Error>;

// `return Fail("why");` from a function that returns Expected<T>.
inline std::unexpected<Error> Fail(std::string message) { return std::unexpected<Error>(Error(std::move(message))); }
inline std::unexpected<Error> Fail(Error error) { return std::unexpected<Error>(std::move(error)); }

}  // namespace orrin
