#pragma once
// Owners of the Win32 handles that stashrun's own code holds. Each gives its handle back
// once, on every path, when it goes out of scope; an empty owner does nothing. An owner
// takes only a handle that the call really returned: a call that reports failure with
// INVALID_HANDLE_VALUE (CreateFile) is checked before its result is owned.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace handles {

struct CloseHandleDeleter {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
struct RegCloseKeyDeleter {
    void operator()(HKEY key) const noexcept { RegCloseKey(key); }
};
struct FreeLibraryDeleter {
    void operator()(HMODULE module) const noexcept { FreeLibrary(module); }
};

template <class Handle, class Deleter>
using Owner = std::unique_ptr<std::remove_pointer_t<Handle>, Deleter>;

} // namespace handles

// A kernel object: process, thread, file.
using UniqueHandle = handles::Owner<HANDLE, handles::CloseHandleDeleter>;
// A registry key that the code opened (never a predefined root, never a caller's key).
using UniqueKey = handles::Owner<HKEY, handles::RegCloseKeyDeleter>;
// A library loaded with LoadLibrary.
using UniqueModule = handles::Owner<HMODULE, handles::FreeLibraryDeleter>;
