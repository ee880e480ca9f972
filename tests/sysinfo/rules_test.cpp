// The tables, texts and the memory conversion of clsSystemInfo, row by row.
#include "mdlSystemInfoRules.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct OsCase {
    int16_t major;
    int16_t minor;
    // The trailing space in most names is part of the expected text. The unknown name has none.
    const wchar_t* name;
    int32_t winVer;
};

TEST(SystemInfoRules, OsTableTestsExactMajorAndMinor) {
    const OsCase cases[] = {
        {3, 5, L"Windows NT ", 3},
        {3, 51, L"Windows ", 6},
        {3, 10, L"Windows ", 6},
        {3, 0, L"Windows ", 6},
        {4, 0, L"Windows NT ", 3},
        {4, 1, L"Windows 98 ", 1},
        {4, 10, L"Windows ME ", 2},
        {4, 90, L"Windows ME ", 2},
        {5, 1, L"Windows XP ", 5},
        {5, 0, L"Windows 2000 ", 4},
        {5, 2, L"Windows 2000 ", 4},
        {0, 0, L"Windows Unknown Version", 7},
        {2, 1, L"Windows Unknown Version", 7},
        {6, 0, L"Windows Unknown Version", 7},
        {6, 1, L"Windows Unknown Version", 7},
        {10, 0, L"Windows Unknown Version", 7},
        {-1, 5, L"Windows Unknown Version", 7},
    };
    // EXPECT_EQ does not end the test, so a failing row leaves the later rows checked, and the
    // streamed version pair tells which row it was.
    for (const OsCase& c : cases) {
        const OsClass os = ClassifyOs(c.major, c.minor);
        EXPECT_EQ(os.Name, c.name) << c.major << "." << c.minor;
        EXPECT_EQ(os.WinVer, c.winVer) << c.major << "." << c.minor;
    }
}

TEST(SystemInfoRules, VersionTextsArePlainSignedDecimals) {
    EXPECT_EQ(WinVersionText(5, 1, 2600), L"5.1 (Build 2600)");
    EXPECT_EQ(WinVersionText(0, 0, 0), L"0.0 (Build 0)");
    EXPECT_EQ(WinVersionText(10, 0, 19045), L"10.0 (Build 19045)");
    // The build is the whole 32-bit field, its high half included.
    EXPECT_EQ(WinVersionText(4, 10, 0x00010000), L"4.10 (Build 65536)");
    // 0x040A is 1034 and 0x08AE is 2222, so the text must show 1034 * 65536 + 2222 = 67766446.
    // Masking to the low 16 bits would give 2222.
    EXPECT_EQ(WinVersionText(4, 10, 0x040A08AE), L"4.10 (Build 67766446)");
    // INT32_MIN has no positive counterpart in 32 bits, so code that negates before printing
    // digits would overflow here.
    EXPECT_EQ(WinVersionText(-1, -2, INT32_MIN), L"-1.-2 (Build -2147483648)");

    EXPECT_EQ(IEVersionText(6, 0, 29), L"Internet Explorer 6.0.29");
    EXPECT_EQ(IEVersionText(0, 0, 0), L"Internet Explorer 0.0.0");
    EXPECT_EQ(IEVersionText(-1, 0, INT32_MAX), L"Internet Explorer -1.0.2147483647");
}

// The lookup is by exact number: 686 does not fall back to the 586 entry.
TEST(SystemInfoRules, ProcessorTable) {
    const struct {
        uint32_t type;
        const wchar_t* name;
    } cases[] = {
        {386, L"Intel 386"},   {486, L"Intel 486"},         {586, L"Intel Pentium"},
        {4000, L"MIPS R4000"}, {21064, L"DEC Alpha 21064"}, {0, L"(unknown)"},
        {8664, L"(unknown)"},  {686, L"(unknown)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProcessorName(c.type), c.name) << c.type;
}

// The count is read as signed before the division by 1024. Thus 2147483647 gives 2097151.999,
// rounded to 2097152, and one byte more turns the result negative.
TEST(SystemInfoRules, MemoryBytesToKiBRoundsHalvesToEven) {
    const struct {
        uint32_t bytes;
        int32_t kib;
    } cases[] = {
        {0, 0},
        {511, 0},
        {512, 0}, // 0.5 goes to 0
        {513, 1},
        {1023, 1},
        {1024, 1},
        {1536, 2}, // 1.5 goes to 2
        {2560, 2}, // 2.5 goes to 2
        {3584, 4}, // 3.5 goes to 4
        {2147483647u, 2097152},
        {2147483648u, -2097152}, // reads as -2^31
        {4294967295u, 0},        // reads as -1: -1/1024 rounds to 0
        {4294966784u, 0},        // reads as -512: -0.5 goes to 0
        {4294965760u, -2},       // reads as -1536: -1.5 goes to -2
    };
    // The message prints the unsigned input, so a failing -512 row appears as 4294966784.
    for (const auto& c : cases)
        EXPECT_EQ(MemoryKiB(c.bytes), c.kib) << c.bytes;
}

} // namespace
