// The panel's layout arithmetic, and the twips rounding it rests on, at several screen DPIs.

#include "PanelLayout.h"

#include <gtest/gtest.h>

namespace {

struct UnitCase {
    int dpi;
    int twips;
    int pixels;   // where the length lands
    int readBack; // what reading it back gives, in twips
};

// 96 DPI: 15 twips a pixel; 144 DPI: 10 (375 twips is 37.5 pixels, rounded up); 120 DPI: 12;
// 192 DPI: 7.5 twips a pixel, so a whole number of pixels need not be a whole number of twips.
const UnitCase kUnitCases[] = {
    {96, 50, 3, 45},    {96, 375, 25, 375},  {96, 425, 28, 420}, {96, 4300, 287, 4305},
    {144, 50, 5, 50},   {144, 375, 38, 380}, {120, 50, 4, 48},   {192, 50, 7, 53},
    {96, -50, -3, -45}, {96, 0, 0, 0},
};

TEST(TwipsTest, LengthsLandOnWholePixelsAndReadBackAsThose) {
    for (const UnitCase& c : kUnitCases) {
        SCOPED_TRACE(testing::Message() << c.twips << " twips at " << c.dpi << " DPI");
        EXPECT_EQ(forms::TwipsToPixels(c.twips, c.dpi), c.pixels);
        EXPECT_EQ(forms::RoundedTwips(c.twips, c.dpi), c.readBack);
    }
}

struct LayoutCase {
    const char* name;
    int dpi;
    int textHeight; // of "123456" in the window's font, twips
    // Slot i stands at firstLeft + i * pitch.
    int firstLeft, pitch, slotTop, slotSize;
    int width, resultLeft, resultTop, resultWidth, height, cancelLeft, cancelTop;
};

const LayoutCase kLayoutCases[] = {
    // 5 twips a pixel: nothing to round, the design's own figures (window 525 + h high,
    // cancel button at 8600, 1050 + 2h).
    {"design figures (288 DPI)", 288, 130, 50, 425, 50, 375, 4300, 50, 475, 3950, 655, 8600, 1310},
    // 15 twips a pixel: the margin of 50 becomes 3 pixels (45), each step of 425 becomes 28
    // pixels (420), and the window ends up 283 pixels wide instead of 286.67.
    {"96 DPI", 96, 195, 45, 420, 45, 375, 4245, 45, 465, 3900, 705, 8490, 1410},
    // 10 twips a pixel: the buttons grow to 38 pixels (380), the margins stay 50.
    {"144 DPI", 144, 200, 50, 430, 50, 380, 4350, 50, 480, 4000, 730, 8700, 1460},
};

TEST(PanelLayoutTest, RoundingCarriesForwardFromStepToStep) {
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(c.name);
        const PanelLayout layout = SlotPanelLayout({c.dpi, c.dpi}, c.textHeight);
        for (int i = 0; i < kSlotCount; ++i)
            EXPECT_EQ(layout.slotLeft[i], c.firstLeft + i * c.pitch) << "slot " << i;
        EXPECT_EQ(layout.slotTop, c.slotTop);
        EXPECT_EQ(layout.slotWidth, c.slotSize);
        EXPECT_EQ(layout.slotHeight, c.slotSize);
        EXPECT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.resultLeft, c.resultLeft);
        EXPECT_EQ(layout.resultTop, c.resultTop);
        EXPECT_EQ(layout.resultWidth, c.resultWidth);
        EXPECT_EQ(layout.resultHeight, c.textHeight);
        EXPECT_EQ(layout.height, c.height);
        EXPECT_EQ(layout.cancelLeft, c.cancelLeft);
        EXPECT_EQ(layout.cancelTop, c.cancelTop);
    }
}

} // namespace
