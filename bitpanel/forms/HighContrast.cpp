#include "bitpanel/forms/HighContrast.h"

namespace forms {

const DisplaySettings& RealDisplaySettings() noexcept {
    static const DisplaySettings real{&::SystemParametersInfoA};
    return real;
}

bool HighContrastOn(const DisplaySettings& settings) noexcept {
    HIGHCONTRASTA highContrast{};
    highContrast.cbSize = sizeof highContrast;
    return settings.SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof highContrast, &highContrast,
                                          0) &&
           (highContrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

} // namespace forms
