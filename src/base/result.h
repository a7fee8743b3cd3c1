#pragma once
// A value, or the reason why there is none, for functions whose failure the user must be told about.
#include <optional>
#include <string>
#include <utility>

namespace zefo {

struct Error {
    int code = 0;          // the return code a caller or file format expects, if any
    std::string message;   // what failed, where, the offending value and what would be accepted
};

template <class T>
struct Result {
    std::optional<T> value;
    Error error;           // meaningful only when !value

    explicit operator bool() const { return value.has_value(); }
    static Result success(T v) { return {std::move(v), {}}; }
    static Result failure(int code, std::string message) { return {std::nullopt, {code, std::move(message)}}; }
};

} // namespace zefo
