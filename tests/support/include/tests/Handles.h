#pragma once
// Owners of the Win32 handles that the tests and benchmarks hold. Each owner gives its
// handle back once, on every path, when it goes out of scope; an empty owner does nothing.
//
//     const UniqueHandle process{info.hProcess};
//     const UniqueKey key{opened};
//
// An owner takes only a handle that the call really returned: a call that reports failure
// with INVALID_HANDLE_VALUE (CreateFile, CreateToolhelp32Snapshot) is checked first.
//
// The owners of kernel objects and keys are the shared ones (UniqueHandle, UniqueKey, of the
// target win32_boundary); the kinds that only tests and benchmarks hold are added here. A
// window's device context (GetDC) is given back by bitpanel's own forms::WindowDC
// (bitpanel/forms/Gdi.h).

#include "win32_boundary/Handles.h"

#include <windows.h>

#include <memory>

namespace test_handles {

struct DestroyWindowDeleter {
    void operator()(HWND window) const noexcept { DestroyWindow(window); }
};
struct DeleteDCDeleter {
    void operator()(HDC dc) const noexcept { DeleteDC(dc); }
};
struct CloseWindowStationDeleter {
    void operator()(HWINSTA station) const noexcept { CloseWindowStation(station); }
};
struct CloseDesktopDeleter {
    void operator()(HDESK desktop) const noexcept { CloseDesktop(desktop); }
};
struct FreeLibraryDeleter {
    void operator()(HMODULE module) const noexcept { FreeLibrary(module); }
};
struct FindCloseChangeNotificationDeleter {
    void operator()(HANDLE watch) const noexcept { FindCloseChangeNotification(watch); }
};
struct LocalFreeDeleter {
    void operator()(void* block) const noexcept { LocalFree(block); }
};

} // namespace test_handles

// A library (or a program, as data) loaded with LoadLibrary or LoadLibraryEx.
using UniqueModule = handles::Owner<HMODULE, test_handles::FreeLibraryDeleter>;
// A window that the test created.
using UniqueWindow = handles::Owner<HWND, test_handles::DestroyWindowDeleter>;
// A device context made with CreateCompatibleDC or CreateDC.
using UniqueDC = handles::Owner<HDC, test_handles::DeleteDCDeleter>;
// A window station and a desktop that the test created or opened.
using UniqueWindowStation = handles::Owner<HWINSTA, test_handles::CloseWindowStationDeleter>;
using UniqueDesktop = handles::Owner<HDESK, test_handles::CloseDesktopDeleter>;
// A watch on a folder made with FindFirstChangeNotification.
using UniqueChangeNotification =
    handles::Owner<HANDLE, test_handles::FindCloseChangeNotificationDeleter>;
// A block that the system allocated with LocalAlloc for the caller (CommandLineToArgvW,
// FormatMessage with FORMAT_MESSAGE_ALLOCATE_BUFFER).
template <class T> using UniqueLocal = std::unique_ptr<T, test_handles::LocalFreeDeleter>;
