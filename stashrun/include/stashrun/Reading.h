#pragma once
// A value that a platform call gave, or why the call could not give it.

#include <windows.h>

#include <optional>
#include <utility>

// A value that a call gave, or the system's error code when the call failed. As it is made,
// before any call, it is a failed reading without a code.
template <class T> struct Reading {
    std::optional<T> value;      // nullopt: the call failed
    DWORD error = ERROR_SUCCESS; // its error code (GetLastError or the returned status)

    // Whether the call gave the value.
    [[nodiscard]] bool WasRead() const noexcept { return value.has_value(); }
};

template <class T> [[nodiscard]] Reading<T> ReadAs(T value) {
    return Reading<T>{std::move(value), ERROR_SUCCESS};
}
template <class T> [[nodiscard]] Reading<T> FailedWith(DWORD error) {
    return Reading<T>{std::nullopt, error};
}
