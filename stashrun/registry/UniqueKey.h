#pragma once
// The one owner of a registry key handle, for the registry class and for stashrun's own code
// (stashrun/Handles.h, tests/Handles.h). It closes the key once, on every path, when it goes
// out of scope; an empty owner does nothing. It holds only a handle that an open or create
// call really returned (never a predefined root, never a caller's key).
//
//     const UniqueKey key{opened};                     // closed with RegCloseKey
//     UniqueKey key{opened, {platform.RegCloseKey}};   // closed through a platform table
//
// The close function is part of the owner, so that the registry class closes through its
// substitutable table (RegistryPlatform.h) and a test sees every close.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace handles {

struct RegCloseKeyDeleter {
    LONG(WINAPI* close)(HKEY) = ::RegCloseKey;
    void operator()(HKEY key) const noexcept { close(key); }
};

} // namespace handles

using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, handles::RegCloseKeyDeleter>;
