#include "views/status_texts.h"

#include "numerics/OPTICAL_MATRIX.h"
#include "options/s_option.h"

#include <cmath>
#include <cstdio>

namespace zefo {

namespace {

template <class... Args>
std::string formatted(const char* format, Args... args)
{
    char text[128];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

} // namespace

std::string CalculationCountText(int count) { return formatted("Ncalc=%-4d", count); }

std::string RateSumText(double sum_pps) { return formatted("Sum=%.3g", sum_pps); }

std::string ChargeStateText(const s_option& option)
{
    if (option.Display_ChargeState == 0)
        return "No charge states";
    const int blocks = option.rigidityBlockCount();
    std::string text = "Z-Q=";
    for (int i = 0; i < blocks; ++i) {
        const int offset = i < static_cast<int>(option.blockChargeOffsets.size()) ? option.blockChargeOffsets[i] : 0;
        const std::string number = formatted(i == 0 ? "%d" : ",%d", offset);
        // The last number must fit whole; an earlier one must leave room for the ",..." that follows it.
        const std::size_t room = kChargeStateTextLength - (i + 1 < blocks ? 4 : 0);
        if (text.size() + number.size() > room) {
            text += ",...";
            break;
        }
        text += number;
    }
    return text;
}

std::string DegraderInfoText(const OPTICAL_MATRIX& matrix, int points, std::uint32_t mechanismMask)
{
    const double xd = matrix(kCoordX, kCoordD);
    const double yd = matrix(kCoordY, kCoordD);
    const double dispersion = std::fabs(xd) > std::fabs(yd) ? xd : yd;
    return formatted("DG=%-.2fmm/%%    NP=%i    R=0x%02X", dispersion, points, static_cast<unsigned>(mechanismMask));
}

} // namespace zefo
