// Outcome: a value, or the alert that refuses it: the message a window shows and the reason
// beneath it. Qt-free.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <type_traits>
#include <variant>

namespace session {

/// Why a command was refused, in the words of the alert that says so.
struct Refusal {
    std::string message;
    std::string reason;
};

/// Either a `T` or a `Refusal`. The caller must look at it.
template <class T = std::monostate>
class [[nodiscard]] Outcome {
public:
    Outcome() requires std::is_same_v<T, std::monostate> = default;
    Outcome(T value) : content_(std::move(value)) {}            // NOLINT: a value is a success
    Outcome(Refusal refusal) : content_(std::move(refusal)) {}  // NOLINT: a refusal is not

    bool ok() const { return content_.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& {
        assert(ok() && "a refused outcome has no value");
        return std::get<0>(content_);
    }
    const T& operator*() const& { return value(); }

    const Refusal& refusal() const {
        assert(!ok() && "a success has no refusal");
        return std::get<1>(content_);
    }

private:
    std::variant<T, Refusal> content_;
};

/// A refusal with `message` and `reason`.
inline Refusal refuse(std::string message, std::string reason = {}) {
    return Refusal{std::move(message), std::move(reason)};
}

}  // namespace session
