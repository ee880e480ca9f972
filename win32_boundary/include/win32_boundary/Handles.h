#pragma once
// Owners of the Win32 handles that the class libraries, the program and the tests hold. Each
// gives its handle back once, on every path, when it goes out of scope; an empty owner does
// nothing. An owner takes only a handle that the call really returned: a call that reports
// failure with INVALID_HANDLE_VALUE (CreateFile) is checked before its result is owned, and
// a registry key owner never holds a predefined root or a caller's key.
//
//     const UniqueHandle process{info.hProcess};       // closed with CloseHandle
//     const UniqueKey key{opened};                     // closed with RegCloseKey
//     UniqueKey key{opened, {platform.RegCloseKey}};   // closed through a platform table
//
// A key's close function is part of its owner, so that the registry class closes through its
// substitutable table (RegistryPlatform.h) and a test sees every close.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace handles {

struct CloseHandleDeleter {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};

struct RegCloseKeyDeleter {
    LONG(WINAPI* close)(HKEY) = ::RegCloseKey;
    void operator()(HKEY key) const noexcept { close(key); }
};

template <class Handle, class Deleter>
using Owner = std::unique_ptr<std::remove_pointer_t<Handle>, Deleter>;

} // namespace handles

// A kernel object: process, thread, file.
using UniqueHandle = handles::Owner<HANDLE, handles::CloseHandleDeleter>;
// A registry key that an open or create call returned.
using UniqueKey = handles::Owner<HKEY, handles::RegCloseKeyDeleter>;
