#include "transport/isotope_information.h"

#include "base/sign.h"
#include "transport/Ccalc.h"

namespace zefo {

namespace {

// The entry's charge state at a rigidity block; Z for a table made for another line.
int chargeAt(const Ccalc& entry, int block, int count)
{
    return entry.GetChargeStateCount() == count ? entry.GetChargeState(block) : entry.GetZ();
}

} // namespace

int CompareCalculatedSettings(const Ccalc& x, const Ccalc& y, int count)
{
    if (const int s = Sign(x.GetZ() - y.GetZ()))
        return s;
    if (const int s = Sign(x.GetN() - y.GetN()))
        return s;
    for (int i = 0; i < count; ++i)
        if (const int s = Sign(chargeAt(x, i, count) - chargeAt(y, i, count)))
            return s;
    return Sign(x.GetMechanism() - y.GetMechanism());
}

} // namespace zefo
