#include "nucdata/stopping_power.h"

#include "eloss/stopping.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/mass_fraction_sum.h"
#include "nucdata/NuclearData.h"
#include "options/Options.h"

namespace zefo {

namespace {
// eV/(1e15 atoms/cm2) times this over the element mass (u) is MeV/(mg/cm2).
constexpr double kZieglerToMilligram = 0.6022;

double hubert(int Zp, double Mp, const Compound& material, double E)
{
    const int gas = material.GasFlag();
    return MassFractionSum(material, [&](int Zt, double Mt) { return HubertStopping(Zp, Mp, Zt, Mt, E, gas); });
}

double ziegler(int Zp, const Compound& material, double E)
{
    const int gas = material.GasFlag();
    return MassFractionSum(material, [&](int Zt, double Mt) {
        return Mt > 0.0 ? ZieglerStopping(Zp, E, Zt, gas) * kZieglerToMilligram / Mt : 0.0;
    });
}

double nuclear(int Zp, double Mp, const Compound& material, double E)
{
    return MassFractionSum(material, [&](int Zt, double Mt) { return NuclearStopping(Zp, Mp, Zt, Mt, E); });
}

double dedxSum(int Zp, double Mp, const Compound& material, double E, unsigned char option)
{
    const int gas = material.GasFlag();
    return MassFractionSum(material, [&](int Zt, double Mt) {
        return dedx(Zp, Zt, Mp, Mt, nullptr, 0.0, 1.0, E, gas, option);   // the ion charge is not needed here
    });
}
} // namespace

double StoppingPowerOfIon(const s_option& option, int Zp, double Mp, const Compound& material, double E,
                          int model)
{
    if (E < 1e-50)
        return 0.0;
    if (model == -1)
        model = option.Mechanism_EnergyLoss;
    switch (model) {
    case 0:
        return hubert(Zp, Mp, material, E);
    case 1:
        return ziegler(Zp, material, E) + nuclear(Zp, Mp, material, E);
    case 2:
        return dedxSum(Zp, Mp, material, E, 1);
    case 3:
        return dedxSum(Zp, Mp, material, E, 0);
    default:
        return 0.0;
    }
}

StoppingOfIon::StoppingOfIon(const s_option& option, int Zp, double Mp, const Compound& material, int model)
    : m_Zp(Zp), m_Mp(Mp), m_model(model == -1 ? option.Mechanism_EnergyLoss : model),
      m_gas(material.GasFlag()), m_elements(MassFractionElements::Of(material))
{
}

double StoppingOfIon::At(double E) const
{
    // The sums of StoppingPowerOfIon (MassFractionSum) over the kept elements.
    if (E < 1e-50)
        return 0.0;
    const auto sum = [this](auto value) {
        double total = 0.0;
        for (const MassFractionElement& e : m_elements)
            total += e.weight * value(e.Z, e.mass);
        return total;
    };
    switch (m_model) {
    case 0:
        return sum([&](int Zt, double Mt) { return HubertStopping(m_Zp, m_Mp, Zt, Mt, E, m_gas); });
    case 1:
        return sum([&](int Zt, double Mt) {
                   return Mt > 0.0 ? ZieglerStopping(m_Zp, E, Zt, m_gas) * kZieglerToMilligram / Mt : 0.0;
               }) +
               sum([&](int Zt, double Mt) { return NuclearStopping(m_Zp, m_Mp, Zt, Mt, E); });
    case 2:
    case 3:
        return sum([&](int Zt, double Mt) {
            return dedx(m_Zp, Zt, m_Mp, Mt, nullptr, 0.0, 1.0, E, m_gas, m_model == 2 ? 1 : 0);
        });
    default:
        return 0.0;
    }
}

double StoppingOfIon::At(double E, const DedxTargetTerms* elementTerms) const
{
    if (!elementTerms || !TakesTargetTerms())
        return At(E);
    if (E < 1e-50)
        return 0.0;
    double total = 0.0;
    const unsigned char lsOption = m_model == 2 ? 1 : 0;
    for (int i = 0; i < m_elements.count; ++i) {
        const MassFractionElement& e = m_elements.elements[static_cast<std::size_t>(i)];
        total += e.weight * dedx(m_Zp, e.Z, m_Mp, e.mass, E, m_gas, lsOption, elementTerms[i]);
    }
    return total;
}

double StoppingPowerInCompound(const Options& options, const NuclearData& data, const Celement& ion,
                               const Compound& material, double E, int model)
{
    if (E < 1e-50)
        return 0.0;
    return StoppingPowerOfIon(options.option, ion.GetZ(), ion.GetBareIonMass(data, options.option), material,
                              E, model);
}

double HubertStoppingInCompound(const Options& options, const NuclearData& data, const Celement& ion,
                                double E, const Compound& material)
{
    return hubert(ion.GetZ(), ion.GetBareIonMass(data, options.option), material, E);
}

double ZieglerTotalStoppingInCompound(const Options& options, const NuclearData& data, const Celement& ion,
                                      double E, const Compound& material)
{
    return ZieglerStoppingInCompound(ion, E, material) +
           NuclearStoppingInCompound(options, data, ion, E, material);
}

double ZieglerStoppingInCompound(const Celement& ion, double E, const Compound& material)
{
    return ziegler(ion.GetZ(), material, E);
}

double NuclearStoppingInCompound(const Options& options, const NuclearData& data, const Celement& ion,
                                 double E, const Compound& material)
{
    const double Mp = ion.GetBareIonMass(data, options.option);
    return MassFractionSum(material,
                           [&](int Zt, double Mt) { return NuclearStopping(ion.GetZ(), Mp, Zt, Mt, E); });
}

double NuclearStoppingForElement(const Options& options, const NuclearData& data, const Celement& ion, int Zt,
                                 double Mt, double E)
{
    return NuclearStopping(ion.GetZ(), ion.GetBareIonMass(data, options.option), Zt, Mt, E);
}

double DedxStoppingInCompound(const Options& options, const NuclearData& data, const Celement& ion, double E,
                              const Compound& material, unsigned char option)
{
    return dedxSum(ion.GetZ(), ion.GetBareIonMass(data, options.option), material, E, option);
}

} // namespace zefo
