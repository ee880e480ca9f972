// SubKeyCount over a key of 5,000 subkeys, against two loops over the same key in the same
// process:
//   floor: the platform calls that SubKeyCount makes and nothing else (RegOpenKeyA, one
//          RegEnumKeyA per position, one hand-over to the message loop per step that does
//          not end the walk, RegCloseKey);
//   bare:  the same without the hand-over (under Wine each hand-over is a server round trip).
// Prints the median time of each, then one machine-readable line:
//   subkeycount_ratio_floor=<median SubKeyCount / floor> subkeycount_ratio_bare=<... / bare>
#include "stashrun/mdlAnsi.h"
#include "stashrun/registry/clsRegister.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSubkeys = 5000;
constexpr int kRuns = 9;

double Seconds(const std::function<int()>& walk, int& count) {
    LARGE_INTEGER frequency, start, stop;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    count = walk();
    QueryPerformanceCounter(&stop);
    return static_cast<double>(stop.QuadPart - start.QuadPart) / frequency.QuadPart;
}

double Median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

int EnumLoop(const std::string& path, bool handOver) {
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_CURRENT_USER, path.c_str(), &key) != ERROR_SUCCESS)
        return -1;
    int count = 0;
    for (;;) {
        char name[255];
        std::fill(std::begin(name), std::end(name), ' ');
        if (RegEnumKeyA(key, static_cast<DWORD>(count), name, sizeof name) != ERROR_SUCCESS)
            break;
        ++count;
        if (handOver) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
    }
    RegCloseKey(key);
    return count;
}

} // namespace

int main() {
    const std::string path = "Software\\stashrun_bench_" + std::to_string(GetCurrentProcessId());
    HKEY parent = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &parent, nullptr) != ERROR_SUCCESS) {
        std::fprintf(stderr, "cannot create HKCU\\%s\n", path.c_str());
        return 1;
    }
    for (int i = 0; i < kSubkeys; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "key%05d", i);
        HKEY child = nullptr;
        if (RegCreateKeyExA(parent, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child,
                            nullptr) == ERROR_SUCCESS)
            RegCloseKey(child);
    }
    RegCloseKey(parent);

    const clsRegister reg;
    const std::wstring widePath = FromAnsi(path);
    const std::function<int()> walks[] = {
        [&] { return reg.SubKeyCount(HKEY_CURRENT_USER, widePath).value_or(-1); },
        [&] { return EnumLoop(path, true); },
        [&] { return EnumLoop(path, false); },
    };
    std::vector<double> times[3], toFloor, toBare;
    bool countsRight = true;
    for (int run = 0; run < kRuns; ++run) {
        double t[3];
        for (int i = 0; i < 3; ++i) {
            const int w = (run + i) % 3; // rotate the order from run to run
            int count = 0;
            t[w] = Seconds(walks[w], count);
            countsRight = countsRight && count == kSubkeys;
            times[w].push_back(t[w]);
        }
        toFloor.push_back(t[0] / t[1]);
        toBare.push_back(t[0] / t[2]);
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str());
    if (!countsRight) {
        std::fprintf(stderr, "a walk did not count %d subkeys\n", kSubkeys);
        return 1;
    }

    std::printf("SubKeyCount over %d subkeys, median of %d runs: SubKeyCount %.1f ms, "
                "floor %.1f ms, bare RegEnumKeyA %.1f ms\n",
                kSubkeys, kRuns, Median(times[0]) * 1e3, Median(times[1]) * 1e3,
                Median(times[2]) * 1e3);
    std::printf("subkeycount_ratio_floor=%.2f subkeycount_ratio_bare=%.2f\n", Median(toFloor),
                Median(toBare));
    return 0;
}
