// The form layer's one text conversion, against the process's real code page under Wine.

#include "bitpanel/forms/Ansi.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(AnsiTest, AsciiGoesThroughUnchanged) {
    EXPECT_EQ(forms::ToAnsi(L"&Quit The Crap 0123456789"), "&Quit The Crap 0123456789");
    EXPECT_EQ(forms::FromAnsi("Form1"), L"Form1");
    EXPECT_EQ(forms::ToAnsi(L""), "");
}

// A look-alike never becomes the ASCII character it resembles: fullwidth quotation mark,
// reverse solidus and letter A (best fit would give ", \ and A).
TEST(AnsiTest, NoLookAlikeTurnsIntoAscii) {
    const wchar_t* const lookAlikes[] = {L"\xFF02", L"\xFF3C", L"\xFF21"};
    const char* const ascii[] = {"\"", "\\", "A"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "code page " << GetACP() << ", case " << i);
        const std::string converted = forms::ToAnsi(lookAlikes[i]);
        EXPECT_FALSE(converted.empty());
        EXPECT_NE(converted, ascii[i]);
    }
}

} // namespace
