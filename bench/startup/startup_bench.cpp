// Times the start of a program against the start of its floor program, side by side in one run.
//
//   startup_bench NAME exit|window PRODUCT.exe FLOOR.exe [PAIRS] [RUNS]
//
// "exit" measures from CreateProcess until the process has ended; "window" measures until the
// process shows a visible top-level window titled "Form1", and then closes that window with Esc
// (untimed) and waits for the process to end. Each run starts in a job of its own, and the next
// run begins only when every process of the job has ended, so that a child the program started
// (the archiver) cannot run into the next measurement.
//
// Single runs under load vary widely, so the figure is built to resist that: PAIRS pairs of
// product and floor; within a pair, RUNS runs of each side alternating, and each side counts
// with its fastest run; the order within a pair is reversed every other pair; the result is the
// median of the pair ratios product / floor. The last line is for scripts:
//   NAME_ratio=R NAME_ms=P NAME_floor_ms=F NAME_pairs=N NAME_runs=K NAME_closed=HOW
#include "tests/Handles.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr DWORD kStepTimeoutMs = 10000; // one start, one window, one exit
constexpr DWORD kCloseGraceMs = 2000;   // how long Esc, then WM_CLOSE, may take to end the process
constexpr DWORD kSettleMs = 100;        // pause before each start, see TimeOneStart
constexpr const char* kWindowText = "Form1";

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "startup_bench: %s (error %lu)\n", what.c_str(), GetLastError());
    std::exit(1);
}

[[nodiscard]] double Milliseconds(LONGLONG ticks) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(frequency.QuadPart);
}

[[nodiscard]] LONGLONG Now() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

// How the measured window was closed, for the summary: Esc is the normal way.
struct CloseCounts {
    int esc = 0;
    int wmClose = 0;
    int killed = 0;
};

// One started program: its process, and the job that holds it and every process it starts.
struct Started {
    UniqueHandle job;
    UniqueHandle process;
    DWORD processId = 0;
};

[[nodiscard]] Started Start(const std::string& program) {
    Started started;
    started.job.reset(CreateJobObjectA(nullptr, nullptr));
    if (!started.job)
        Fail("CreateJobObjectA");
    std::string commandLine = "\"" + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                        nullptr, nullptr, &startup, &info))
        Fail("cannot start " + program);
    started.process.reset(info.hProcess);
    const UniqueHandle thread(info.hThread);
    started.processId = info.dwProcessId;
    if (!AssignProcessToJobObject(started.job.get(), info.hProcess))
        Fail("AssignProcessToJobObject");
    ResumeThread(thread.get());
    return started;
}

// Waits until no process of the job is left (the program and whatever it started).
void WaitForJobEmpty(const Started& started) {
    const ULONGLONG until = GetTickCount64() + kStepTimeoutMs;
    for (;;) {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
        if (!QueryInformationJobObject(started.job.get(), JobObjectBasicAccountingInformation,
                                       &accounting, sizeof accounting, nullptr))
            Fail("QueryInformationJobObject");
        if (accounting.ActiveProcesses == 0)
            return;
        if (GetTickCount64() > until)
            Fail("a child process of the measured program did not end");
        Sleep(1);
    }
}

void WaitForExit(const Started& started, const std::string& program) {
    if (WaitForSingleObject(started.process.get(), kStepTimeoutMs) != WAIT_OBJECT_0)
        Fail(program + " did not end");
}

void RequireSuccess(const Started& started, const std::string& program) {
    DWORD code = 0;
    GetExitCodeProcess(started.process.get(), &code);
    if (code != 0)
        Fail(program + " ended with status " + std::to_string(code));
}

// The visible top-level window "Form1" of the process, or nullptr while there is none.
[[nodiscard]] HWND FindShownWindow(DWORD processId) {
    HWND window = nullptr;
    while ((window = FindWindowExA(nullptr, window, nullptr, kWindowText)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId && IsWindowVisible(window))
            return window;
    }
    return nullptr;
}

// The window of the thread that has the keyboard focus, once the program has set one.
[[nodiscard]] HWND WaitForFocus(HWND window) {
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    const ULONGLONG until = GetTickCount64() + kCloseGraceMs;
    while (GetTickCount64() < until) {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (GetGUIThreadInfo(thread, &info) && info.hwndFocus != nullptr)
            return info.hwndFocus;
        Sleep(1);
    }
    return window;
}

// Closes the program's window the way a user does, with Esc. The key is posted to the control
// that has the focus: a posted WM_KEYDOWN passes through the program's own message loop exactly
// like a typed one, and unlike SendInput it does not depend on which window the X server
// believes is active. Only if the program has not ended after that is it sent WM_CLOSE, and
// last terminated; the summary counts each way.
void CloseWithEsc(const Started& started, HWND window, CloseCounts& counts) {
    HWND focus = WaitForFocus(window);
    constexpr LPARAM kEscDown = 0x00010001; // repeat count 1, scan code 1
    constexpr LPARAM kEscUp = static_cast<LPARAM>(0xC0010001);
    PostMessageA(focus, WM_KEYDOWN, VK_ESCAPE, kEscDown);
    PostMessageA(focus, WM_KEYUP, VK_ESCAPE, kEscUp);
    if (WaitForSingleObject(started.process.get(), kCloseGraceMs) == WAIT_OBJECT_0) {
        ++counts.esc;
        return;
    }
    PostMessageA(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(started.process.get(), kCloseGraceMs) == WAIT_OBJECT_0) {
        ++counts.wmClose;
        return;
    }
    TerminateProcess(started.process.get(), 1);
    WaitForSingleObject(started.process.get(), kStepTimeoutMs);
    ++counts.killed;
}

enum class Until { Exit, Window };

// One measured start, in milliseconds. Under Wine a process that has ended for Win32 is still
// being torn down for a while; a start right behind it is slowed down by that, so each start
// waits a moment first (untimed).
[[nodiscard]] double TimeOneStart(const std::string& program, Until until, CloseCounts& counts) {
    Sleep(kSettleMs);
    const LONGLONG begin = Now();
    Started started = Start(program);
    double elapsed = 0;
    if (until == Until::Exit) {
        WaitForExit(started, program);
        elapsed = Milliseconds(Now() - begin);
        RequireSuccess(started, program);
    } else {
        const ULONGLONG deadline = GetTickCount64() + kStepTimeoutMs;
        HWND window = nullptr;
        while ((window = FindShownWindow(started.processId)) == nullptr) {
            if (WaitForSingleObject(started.process.get(), 0) == WAIT_OBJECT_0)
                Fail(program + " ended without showing its window");
            if (GetTickCount64() > deadline)
                Fail(program + " showed no window \"Form1\"");
            Sleep(1);
        }
        elapsed = Milliseconds(Now() - begin);
        CloseWithEsc(started, window, counts);
    }
    WaitForJobEmpty(started);
    return elapsed;
}

[[nodiscard]] double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Options {
    std::string name;
    Until until = Until::Exit;
    std::string product;
    std::string floor;
    int pairs = 21;
    int runs = 4;
};

[[nodiscard]] std::optional<Options> ParseArguments(int argc, char** argv) {
    if (argc < 5 || argc > 7)
        return std::nullopt;
    Options options;
    options.name = argv[1];
    const std::string until = argv[2];
    if (until == "exit")
        options.until = Until::Exit;
    else if (until == "window")
        options.until = Until::Window;
    else
        return std::nullopt;
    options.product = argv[3];
    options.floor = argv[4];
    if (argc > 5)
        options.pairs = std::atoi(argv[5]);
    if (argc > 6)
        options.runs = std::atoi(argv[6]);
    if (options.pairs < 1 || options.runs < 1)
        return std::nullopt;
    return options;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseArguments(argc, argv);
    if (!options) {
        std::fprintf(
            stderr, "usage: startup_bench NAME exit|window PRODUCT.exe FLOOR.exe [PAIRS] [RUNS]\n");
        return 2;
    }
    const Options& o = *options;
    CloseCounts counts;

    // One start of each side first, untimed, so that the first pair does not pay for cold caches.
    (void)TimeOneStart(o.product, o.until, counts);
    (void)TimeOneStart(o.floor, o.until, counts);

    std::vector<double> ratios, productTimes, floorTimes;
    for (int pair = 0; pair < o.pairs; ++pair) {
        const bool productFirst = pair % 2 == 0;
        double bestProduct = 1e300, bestFloor = 1e300;
        for (int run = 0; run < o.runs; ++run) {
            for (int side = 0; side < 2; ++side) {
                const bool product = (side == 0) == productFirst;
                double& best = product ? bestProduct : bestFloor;
                best = std::min(best, TimeOneStart(product ? o.product : o.floor, o.until, counts));
            }
        }
        productTimes.push_back(bestProduct);
        floorTimes.push_back(bestFloor);
        ratios.push_back(bestProduct / bestFloor);
    }

    const double ratio = Median(ratios);
    const double productMs = Median(productTimes);
    const double floorMs = Median(floorTimes);
    const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("%s: %s, %d pairs of product and floor (A B A B ..., the order reversed every "
                "other pair),\n"
                "  each side the fastest of %d alternating runs per pair; median of the pair "
                "ratios.\n",
                o.name.c_str(),
                o.until == Until::Exit ? "start until the process has ended"
                                       : "start until its window \"Form1\" is visible",
                o.pairs, o.runs);
    std::printf("  product %.1f ms, floor %.1f ms (medians of the fastest runs); ratio %.3f "
                "(pairs from %.3f to %.3f)\n",
                productMs, floorMs, ratio, *lowest, *highest);
    std::string closed = "none";
    if (o.until == Until::Window) {
        closed = "esc:" + std::to_string(counts.esc) +
                 ",wm_close:" + std::to_string(counts.wmClose) +
                 ",killed:" + std::to_string(counts.killed);
        std::printf("  windows closed by Esc %d, by WM_CLOSE %d, terminated %d\n", counts.esc,
                    counts.wmClose, counts.killed);
    }
    std::printf("%s_ratio=%.3f %s_ms=%.1f %s_floor_ms=%.1f %s_pairs=%d %s_runs=%d %s_closed=%s\n",
                o.name.c_str(), ratio, o.name.c_str(), productMs, o.name.c_str(), floorMs,
                o.name.c_str(), o.pairs, o.name.c_str(), o.runs, o.name.c_str(), closed.c_str());
    return 0;
}
