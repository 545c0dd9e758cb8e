// Result: a value, or the reason it could not be had, in words a user can be shown.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace support {

/// Why an operation could not be done: one sentence for the user, e.g. "Row 3 has 119 cells;
/// the size line says 120."
struct Error {
    std::string reason;
};

/// Either a `T` or an `Error`. The caller must look at it.
template <class T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : content_(std::move(value)) {}  // NOLINT: a value is a successful result
    Result(Error error) : content_(std::move(error)) {}  // NOLINT: so is an error a failed one

    bool ok() const { return content_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        assert(ok() && "a failed result has no value");
        return std::get<0>(content_);
    }
    const T& value() const& {
        assert(ok() && "a failed result has no value");
        return std::get<0>(content_);
    }
    T&& value() && {
        assert(ok() && "a failed result has no value");
        return std::get<0>(std::move(content_));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    /// The reason; empty for a successful result.
    const std::string& error() const {
        static const std::string none;
        return ok() ? none : std::get<1>(content_).reason;
    }

private:
    std::variant<T, Error> content_;
};

/// Success with nothing to hand back, or the reason of a failure.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : failed_(true), reason_(std::move(error.reason)) {}  // NOLINT: a failed result

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }

    /// The reason; empty for a successful result.
    const std::string& error() const { return reason_; }

private:
    bool failed_ = false;
    std::string reason_;
};

/// A failed result with `reason`.
inline Error fail(std::string reason) { return Error{std::move(reason)}; }

}  // namespace support
