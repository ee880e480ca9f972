// stashrun's code in a process whose manifest declares the activeCodePage UTF-8, as
// stashrun.exe's does: the "A" functions take and give UTF-8. (The registry class's walks
// in this code page: tests/registry/WholeKeyTest.cpp.)

#include "win32_boundary/Ansi.h"
#include "tests/UnderWine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Wine 8 honours the manifest's code page, as Windows 10 version 1903 and later do; older
// Windows ignore it, and there is nothing to test then.
class Utf8CodePage : public testing::Test {
  protected:
    void SetUp() override {
        if (GetACP() != CP_UTF8 && !UnderWine())
            GTEST_SKIP() << "this Windows ignores the manifest's activeCodePage (older than "
                            "Windows 10 version 1903)";
    }
};

TEST_F(Utf8CodePage, TheManifestsCodePageIsHonoured) {
    ASSERT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
    // A name of every kind the run hands on converts exactly.
    const std::wstring name =
        L"C:\\\x0410\x0440\x0445\x0438\x0432\\\x03B1\x03C1\x03C7\x03B5\x03AF\x03BF"
        L"\\\x30C7\x30FC\x30BF\\\xD83D\xDCBE\\\xFF57\xFF4F\xFF52\xFF4B\\q\xFF02 -df "
        L"\xFF02q";
    // Its UTF-8 bytes, one folder a line: Cyrillic, Greek, katakana, a character beyond the
    // BMP (a surrogate pair), fullwidth letters, and the fullwidth quotation marks.
    const std::string utf8 = "C:\\"
                             "\xD0\x90\xD1\x80\xD1\x85\xD0\xB8\xD0\xB2\\"
                             "\xCE\xB1\xCF\x81\xCF\x87\xCE\xB5\xCE\xAF\xCE\xBF\\"
                             "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF\\"
                             "\xF0\x9F\x92\xBE\\"
                             "\xEF\xBD\x97\xEF\xBD\x8F\xEF\xBD\x92\xEF\xBD\x8B\\"
                             "q\xEF\xBC\x82 -df \xEF\xBC\x82q";
    EXPECT_EQ(ToAnsiName(name), utf8);
}

} // namespace
