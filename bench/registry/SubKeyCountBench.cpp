// The subkey walks of clsRegister over a key of 5,000 subkeys, in one process:
//   SubKeyCount against two loops over the same key:
//     floor: the platform calls that SubKeyCount makes and nothing else (RegOpenKeyA, one
//            RegEnumKeyA per position, again with a larger buffer for a name that does not
//            fit the first, one hand-over to the message loop per step that does
//            not end the walk, RegCloseKey);
//     bare:  the same without the hand-over (under Wine each hand-over is a server round trip);
//   SubKeyNames, the whole-key listing, against SubKeyCount of the same key and the floor.
// Then, over a key of 1,000 subkeys, a listing by position as callers used to make it
// (SubKeyCount, then SubKeyName for 1..n; timed once, it is quadratic) beside SubKeyNames.
// Prints the median times, then machine-readable lines:
//   subkeycount_ratio_floor=<median SubKeyCount / floor> subkeycount_ratio_bare=<... / bare>
//   subkeynames_ratio=<median SubKeyNames / SubKeyCount>
//   subkeynames_ratio_floor=<median SubKeyNames / floor>
//   listing1000_by_position_s=<seconds> listing1000_subkeynames_ms=<median milliseconds>
#include "win32_boundary/Ansi.h"
#include "stashrun/registry/clsRegister.h"
#include "tests/Handles.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kSubkeys = 5000;
constexpr int kListed = 1000;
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
    HKEY opened = nullptr;
    if (RegOpenKeyA(HKEY_CURRENT_USER, path.c_str(), &opened) != ERROR_SUCCESS)
        return -1;
    const UniqueKey key(opened);
    int count = 0;
    std::string name;
    for (;;) {
        // A 255-byte name buffer first; a name that does not fit is read again at the same
        // position with room for the longest key name (255 UTF-16 units, three bytes each).
        name.assign(255, ' ');
        LONG status = RegEnumKeyA(key.get(), static_cast<DWORD>(count), name.data(), 255);
        if (status == ERROR_MORE_DATA) {
            name.assign(255 * 3 + 1, ' ');
            status = RegEnumKeyA(key.get(), static_cast<DWORD>(count), name.data(), 255 * 3 + 1);
        }
        if (status != ERROR_SUCCESS)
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
    return count;
}

// HKEY_CURRENT_USER\<path> with `count` subkeys key00000, key00001, ...; false if it cannot
// be made.
UniqueKey CreateKey(HKEY parent, const char* path) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(parent, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return nullptr;
    return UniqueKey(key);
}

bool MakeKeyWithSubkeys(const std::string& path, int count) {
    const UniqueKey parent = CreateKey(HKEY_CURRENT_USER, path.c_str());
    if (!parent) {
        std::fprintf(stderr, "cannot create HKCU\\%s\n", path.c_str());
        return false;
    }
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "key%05d", i);
        CreateKey(parent.get(), name); // made, and closed again at once
    }
    return true;
}

int NamesListed(const std::optional<std::vector<std::wstring>>& names) {
    return names ? static_cast<int>(names->size()) : -1;
}

} // namespace

int main() {
    const std::string base = "Software\\stashrun_bench_" + std::to_string(GetCurrentProcessId());
    const std::string path = base + "\\large";
    const std::string listedPath = base + "\\listed";
    if (!MakeKeyWithSubkeys(path, kSubkeys) || !MakeKeyWithSubkeys(listedPath, kListed))
        return 1;

    const clsRegister reg;
    const std::wstring widePath = FromAnsi(path);
    const std::function<int()> walks[] = {
        [&] { return reg.SubKeyCount(HKEY_CURRENT_USER, widePath).value_or(-1); },
        [&] { return EnumLoop(path, true); },
        [&] { return EnumLoop(path, false); },
        [&] { return NamesListed(reg.SubKeyNames(HKEY_CURRENT_USER, widePath)); },
    };
    constexpr int kWalks = static_cast<int>(std::size(walks));
    std::vector<double> times[kWalks], toFloor, toBare, namesToCount, namesToFloor;
    bool countsRight = true;
    for (int run = 0; run < kRuns; ++run) {
        double t[kWalks];
        for (int i = 0; i < kWalks; ++i) {
            const int w = (run + i) % kWalks; // rotate the order from run to run
            int count = 0;
            t[w] = Seconds(walks[w], count);
            countsRight = countsRight && count == kSubkeys;
            times[w].push_back(t[w]);
        }
        toFloor.push_back(t[0] / t[1]);
        toBare.push_back(t[0] / t[2]);
        namesToCount.push_back(t[3] / t[0]);
        namesToFloor.push_back(t[3] / t[1]);
    }

    // A listing of 1,000 names, by position once, and in one walk.
    const std::wstring wideListed = FromAnsi(listedPath);
    std::vector<std::wstring> byPosition;
    int listed = 0;
    const double byPositionSeconds = Seconds(
        [&] {
            const int32_t n = reg.SubKeyCount(HKEY_CURRENT_USER, wideListed).value_or(0);
            for (int32_t i = 1; i <= n; ++i)
                byPosition.push_back(reg.SubKeyName(HKEY_CURRENT_USER, wideListed, i));
            return static_cast<int>(byPosition.size());
        },
        listed);
    std::vector<double> namesOf1000;
    bool listingsAgree = listed == kListed;
    for (int run = 0; run < kRuns; ++run) {
        int count = 0;
        namesOf1000.push_back(Seconds(
            [&] {
                const auto names = reg.SubKeyNames(HKEY_CURRENT_USER, wideListed);
                listingsAgree = listingsAgree && names && *names == byPosition;
                return NamesListed(names);
            },
            count));
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, base.c_str());
    if (!countsRight) {
        std::fprintf(stderr, "a walk did not count %d subkeys\n", kSubkeys);
        return 1;
    }
    if (!listingsAgree) {
        std::fprintf(stderr, "the two listings of %d subkeys differ\n", kListed);
        return 1;
    }

    std::printf("SubKeyCount over %d subkeys, median of %d runs: SubKeyCount %.1f ms, "
                "floor %.1f ms, bare RegEnumKeyA %.1f ms; SubKeyNames %.1f ms\n",
                kSubkeys, kRuns, Median(times[0]) * 1e3, Median(times[1]) * 1e3,
                Median(times[2]) * 1e3, Median(times[3]) * 1e3);
    std::printf("Listing %d subkeys: by position (SubKeyCount, SubKeyName 1..n) %.1f s, once; "
                "SubKeyNames %.1f ms, median of %d runs\n",
                kListed, byPositionSeconds, Median(namesOf1000) * 1e3, kRuns);
    std::printf("subkeycount_ratio_floor=%.2f subkeycount_ratio_bare=%.2f\n", Median(toFloor),
                Median(toBare));
    std::printf("subkeynames_ratio=%.2f subkeynames_ratio_floor=%.2f\n", Median(namesToCount),
                Median(namesToFloor));
    std::printf("listing1000_by_position_s=%.1f listing1000_subkeynames_ms=%.1f\n",
                byPositionSeconds, Median(namesOf1000) * 1e3);
    return 0;
}
