// The program's last-resort report, shown for real under Wine: a helper thread reads the
// message box's text and dismisses it. Allocations of this test program can be made to fail,
// as when memory has run out.

#include "bitpanel/mdlFailureBox.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>

namespace {

std::atomic<bool> failAllocations{false};

} // namespace

// On the C runtime's heap, as the runtime's own operator new: where the C++ runtime is a DLL
// (the clang build), memory that its code allocates is freed by code of this program and
// the other way round, so both must take it from the same heap.
void* operator new(std::size_t size) {
    void* block = failAllocations ? nullptr : std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    return block;
}

// Not inlined: GCC would see free() called on what operator new returned, and warn that the
// two do not match, not knowing that this pair replaces the runtime's.
[[gnu::noinline]] void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}

namespace {

// Runs the report on this thread, which posted itself a quit request first, as the panel's
// going does: the message box must show all the same. Another thread waits for the box
// captioned "bitpanel", takes its text and presses OK; the text is empty when no box came.
struct Shown {
    int status;
    std::string text;
};

Shown Report(const char* what, bool withoutMemory) {
    const DWORD thread = GetCurrentThreadId();
    char text[512] = {};
    std::thread reader([thread, &text] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < giveUp) {
            const HWND box = FindWindowA("#32770", "bitpanel");
            if (box && GetWindowThreadProcessId(box, nullptr) == thread) {
                GetDlgItemTextA(box, 0xFFFF, text, sizeof text); // the box's message
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                return;
            }
            Sleep(10);
        }
    });
    PostQuitMessage(0);
    failAllocations = withoutMemory;
    const int status = mdlFailureBox::ReportFailure(what);
    failAllocations = false;
    reader.join();
    MSG quit{};
    PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    return {status, text};
}

TEST(FailureReportTest, SaysWhatStoppedThePanel) {
    const Shown shown = Report("a window could not be created", false);
    EXPECT_EQ(shown.status, 1);
    EXPECT_EQ(shown.text, "The panel stopped: a window could not be created");
}

TEST(FailureReportTest, AnExceptionWithoutATextGetsAFixedOne) {
    const Shown shown = Report(nullptr, false);
    EXPECT_EQ(shown.status, 1);
    EXPECT_EQ(shown.text, "The panel stopped because of an error without a description.");
}

TEST(FailureReportTest, WithoutMemoryForTheTextAFixedOneIsShown) {
    const Shown shown = Report("std::bad_alloc", true);
    EXPECT_EQ(shown.status, 1);
    EXPECT_EQ(shown.text, "The panel stopped, and there was not enough memory left to say why.");
}

} // namespace
