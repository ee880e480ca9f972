#pragma once
// Owners of the Win32 handles that stashrun's own code holds. Each gives its handle back
// once, on every path, when it goes out of scope; an empty owner does nothing. An owner
// takes only a handle that the call really returned: a call that reports failure with
// INVALID_HANDLE_VALUE (CreateFile) is checked before its result is owned.

#include "stashrun/registry/UniqueKey.h" // UniqueKey: a registry key, shared with the class

#include <windows.h>

#include <memory>
#include <type_traits>

namespace handles {

struct CloseHandleDeleter {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};

template <class Handle, class Deleter>
using Owner = std::unique_ptr<std::remove_pointer_t<Handle>, Deleter>;

} // namespace handles

// A kernel object: process, thread, file.
using UniqueHandle = handles::Owner<HANDLE, handles::CloseHandleDeleter>;
