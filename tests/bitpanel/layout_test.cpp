// The twips rounding that the panel's layout rests on, at several screen DPIs.

#include "bitpanel/forms/Units.h"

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
        const int pixels = forms::TwipsToPixels(c.twips, c.dpi);
        EXPECT_EQ(pixels, c.pixels);
        EXPECT_EQ(forms::PixelsToTwips(pixels, c.dpi), c.readBack);
    }
}

} // namespace
