#pragma once
// Owners of the Win32 handles that the tests and benchmarks hold. Each owner gives its
// handle back once, on every path, when it goes out of scope; an empty owner does nothing.
//
//     const UniqueHandle process{info.hProcess};
//     const UniqueKey key{opened};
//
// An owner takes only a handle that the call really returned: a call that reports failure
// with INVALID_HANDLE_VALUE (CreateFile, CreateToolhelp32Snapshot) is checked first.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace test_handles {

struct CloseHandleDeleter {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
struct RegCloseKeyDeleter {
    void operator()(HKEY key) const noexcept { RegCloseKey(key); }
};
struct FreeLibraryDeleter {
    void operator()(HMODULE module) const noexcept { FreeLibrary(module); }
};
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
struct LocalFreeDeleter {
    void operator()(void* block) const noexcept { LocalFree(block); }
};

template <class Handle, class Deleter>
using Owner = std::unique_ptr<std::remove_pointer_t<Handle>, Deleter>;

} // namespace test_handles

// A kernel object: process, thread, file, event, snapshot.
using UniqueHandle = test_handles::Owner<HANDLE, test_handles::CloseHandleDeleter>;
// A registry key that the test opened or created (never a predefined root).
using UniqueKey = test_handles::Owner<HKEY, test_handles::RegCloseKeyDeleter>;
// A library loaded with LoadLibrary.
using UniqueModule = test_handles::Owner<HMODULE, test_handles::FreeLibraryDeleter>;
// A window that the test created.
using UniqueWindow = test_handles::Owner<HWND, test_handles::DestroyWindowDeleter>;
// A device context made with CreateCompatibleDC or CreateDC.
using UniqueDC = test_handles::Owner<HDC, test_handles::DeleteDCDeleter>;
// A window station and a desktop that the test created or opened.
using UniqueWindowStation = test_handles::Owner<HWINSTA, test_handles::CloseWindowStationDeleter>;
using UniqueDesktop = test_handles::Owner<HDESK, test_handles::CloseDesktopDeleter>;
// A block that the system allocated with LocalAlloc for the caller (CommandLineToArgvW,
// FormatMessage with FORMAT_MESSAGE_ALLOCATE_BUFFER).
template <class T> using UniqueLocal = std::unique_ptr<T, test_handles::LocalFreeDeleter>;

// The device context of a window (of the screen for no window), released when it goes.
class WindowDC {
  public:
    explicit WindowDC(HWND window) noexcept : window_(window), dc_(GetDC(window)) {}
    ~WindowDC() {
        if (dc_)
            ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    operator HDC() const noexcept { return dc_; }

  private:
    HWND window_;
    HDC dc_;
};
