#include "nucdata/alpha_decay.h"
#include "base/missing_value.h"

#include "nucdata/Celement.h"
#include "nucdata/nuclear_properties.h"
#include "nucdata/s_me_table.h"
#include "nucdata/NuclearData.h"

#include <cmath>

namespace zefo {

namespace {

constexpr double kNoDecay_s = 1e20;

double powerOf(double x, double p) { return std::exp(p * std::log(x)); }

} // namespace

double AlphaDecayHalfLife(NuclearData& data, const Celement& nucleus, int model, double measuredHalfLife_s)
{
    double error;
    const double Q = MassProperty(data, nucleus, kPropertyQAlpha, error, 0, false);   // MeV
    const double Zd = nucleus.GetZ() - 2.0;                                        // daughter's charge
    if (Q < 0.0001 || Zd < 1.0)
        return kMissingValue;
    if (Q < 1.0)
        return kNoDecay_s;
    double T;
    switch (model) {
    case 0: {
        if (Q < 6.0)
            return kNoDecay_s;
        s_me_table* table = data.alphaHalfLives.get();
        T = table ? LookupMassTable(*table, nucleus, error) : kMissingValue;
        break;
    }
    case 1:
        // Ref: Phys. Rev. C 46 (1992) 811; log10 T(s) with the daughter's Z.
        T = std::pow(10.0, 9.54 * powerOf(Zd, 0.6) / std::sqrt(Q) - 51.37);
        break;
    case 2:
        // Ref: A. H. Wapstra, G. J. Nijgh, R. van Lieshout, Nuclear Spectroscopy Tables (1959).
        T = std::pow(10.0, (1.001 * Zd + 51.89) / std::sqrt(Q) - 51.37);
        break;
    case 3:
        // Ref: Z. Phys. 255 (1972) 419.
        T = std::pow(10.0, 1.598 * (Zd / std::sqrt(Q) - powerOf(Zd, 2.0 / 3.0)) - 19.94);
        break;
    case 4:
        T = measuredHalfLife_s;
        break;
    default:
        return kMissingValue;
    }
    return T > kNoDecay_s ? kNoDecay_s : T;
}

} // namespace zefo
