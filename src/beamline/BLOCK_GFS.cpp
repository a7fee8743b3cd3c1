/*
 * Models a dipole whose gas gives each ion a mean charge, which then links momentum and rigidity.
 * Density, pressure and path feed GasThickness, which refreshes the Compound base; EnergyAfterGas
 * uses that layer for the energy loss, and MeanChargeInGas turns an energy into a charge. The
 * charge, its width and its energy stay in the block as those of the last ion evaluated, and
 * ChargeExchangeSpread reads them, so the mean charge must be computed for the ion in hand first.
 * With the filling off, CentralMomentum and TuneToMomentum fall back to the dipole.
 */
#include "beamline/BLOCK_GFS.h"
#include "base/missing_value.h"

#include "beamline/BLOCK_Compound.h"
#include "beamline/BeamLine.h"

#include "nucdata/Creglage.h"
#include "nucdata/charge_states.h"
#include "nucdata/kinematics.h"
#include "nucdata/range_energy.h"
#include "beamline/LineSetup.h"
#include "options/Options.h"

#include <cmath>

namespace zefo {

namespace {
constexpr int kHelium = 2;
constexpr double kStandardPressure_Torr = 760.0;
constexpr double kMicronPerMetre = 1e6;
constexpr int kMicronTilted = 2;                  // thickness unit: micron along the beam
constexpr double kAtomsPerCm2PerMillibarn = 1e27;
constexpr double kKeVPerMeV = 1000.0;
constexpr double kPercent = 100.0;
constexpr double kFewestCaptures = 1e-20;         // below it no charge-exchange spread is given

bool isSettingFragment(const BeamLine& line, const Celement& ion)
{
    const Creglage* fragment = line.SettingFragment();
    if (!fragment)
        return false;
    // Equal Z and N are enough, so a separate object for the same nuclide also counts, whatever
    // its charge state.
    return &ion == fragment || (ion.GetZ() == fragment->GetZ() && ion.GetN() == fragment->GetN());
}
} // namespace

// Ref: Phys. Rev. A 27 (1983) 3372; scaled capture cross section of highly
// charged ions in gases, reduced energy E~ = E(keV/u) / (q^0.7 Z^1.25).
double ElectronCaptureCrossSection(double E, double q, double Z)
{
    if (E < 1e-5 || Z < 1.0 || q < 1.0)
        return kMissingValue;
    // E is in MeV/u and the scaling wants keV/u: E = 0.01 with q = Z = 1 gives t = 10.
    const double t = E * kKeVPerMeV / (std::pow(q, 0.7) * std::pow(Z, 1.25));
    const double w = 1.1e-8 * std::pow(t, -4.8);
    return std::pow(Z, -1.8) * std::sqrt(q) * w * (1.0 - std::exp(-0.037 * std::pow(t, 2.2))) *
           (1.0 - std::exp(-2.44e-5 * std::pow(t, 2.6)));
}

BLOCK_GFS::BLOCK_GFS(const char* name, BLOCK* insertAfter, BeamLine& line)
    : BLOCK_D(blockkind::kGasFS, name, insertAfter, line),
      Compound(line.OptionsOrDefaults().layerDefaults, kHelium, 0.0, kMicronTilted)
{
    SetGas();
    m_density = ComputeDensity();
    SetQuadsBeforeHidden(true);
    SetQuadsAfterHidden(true);
    // m_gasFill starts at 0, so this counts as a change and builds the gas layer. It has to follow
    // the density assignment, or the layer would be built with density 0.
    SetChargeMode(1);
}

double BLOCK_GFS::Transmission(double* row)
{
    double t = BLOCK::Transmission(row);
    for (const double factor : m_factors)
        t *= factor;
    if (row) {
        // Replaces the block's total with the product that includes the gas factors.
        WriteColumn(row, 0, t);
        for (int i = 0; i < kGasFactors; ++i)
            WriteColumn(row, kFirstGasFactorColumn + i, m_factors[i]);
    }
    return t;
}

void BLOCK_GFS::ResetTransmission()
{
    BLOCK::ResetTransmission();
    for (double& factor : m_factors)
        factor = 1.0;
}

void BLOCK_GFS::SetGasDensity(double density)
{
    if (density > 0.0) {
        m_density = density;
        GasThickness();
    }
}

void BLOCK_GFS::SetPressure(double pressure)
{
    if (pressure > 0.0) {
        m_pressure = pressure;
        GasThickness();
    }
}

Compound* BLOCK_GFS::GetGas(bool force)
{
    return m_gasFill || force ? static_cast<Compound*>(this) : nullptr;
}

const Compound* BLOCK_GFS::GetGas(bool force) const
{
    return m_gasFill || force ? static_cast<const Compound*>(this) : nullptr;
}

void BLOCK_GFS::SetChargeMode(int mode)
{
    if ((mode != 0 && mode != 1) || mode == m_gasFill)
        return;
    m_gasFill = mode;
    GasThickness();
}

void BLOCK_GFS::UpdateAfterRead()
{
    BLOCK_D::UpdateAfterRead();
    GasThickness();
}

double BLOCK_GFS::GasThickness()
{
    if (!m_gasFill)
        return 0.0;
    // Scaled from the 760 Torr value on each call, so repeated calls do not accumulate; 380 Torr
    // gives half of m_density.
    SetDensity(m_density * m_pressure / kStandardPressure_Torr);
    // In automatic mode the arc overwrites m_gasLength, so a length set by hand lasts only while
    // the mode is off.
    if (m_autoCalculate == 1)
        m_gasLength = ArcLength();
    SetThickness(m_gasLength * kMicronPerMetre, kMicronTilted);
    return GetThicknessUnit3();
}

double BLOCK_GFS::EnergyAfterGas(const Celement& ion, double p0)
{
    const double E = EnergyBeforeBlock(ion, *this, p0);
    if (!m_gasFill)
        return E;
    // Must run before the energy loss, because it refreshes the Compound base that is passed below
    // as the material.
    const double t = GasThickness();
    const BeamLine& line = Line();
    return EnergyAfterMaterial(line.CalculationOptions(), line.CalculationNuclearData(), ion, E, *this, t);
}

double BLOCK_GFS::MeanChargeInGas(const Celement& ion, double energy, bool keep)
{
    if (!m_gasFill)
        return 0.0;
    const BeamLine& line = Line();
    // The width comes back through m_chargeWidth, so it belongs to the same ion and energy as the
    // mean charge.
    m_meanCharge = MeanChargeAndWidth(line.CalculationOptions(), line.CalculationNuclearData(), ion, energy, *this,
                                      m_chargeWidth, true);
    m_meanChargeEnergy = energy;
    // Other ions passing through must not replace the charge kept for the setting fragment.
    if (keep && isSettingFragment(Line(), ion))
        m_keptMeanCharge = m_meanCharge;
    return m_meanCharge;
}

double BLOCK_GFS::UpdateMeanCharge(const Celement& ion, bool keep)
{
    if (!m_gasFill)
        return 0.0;
    return MeanChargeInGas(ion, EnergyAfterGas(ion, -1.0), keep);
}

double BLOCK_GFS::CentralMomentum(const Celement& ion, double energy, bool searchForward)
{
    if (!m_gasFill)
        return BLOCK_D::CentralMomentum(ion, energy, searchForward);
    // The energy asked for (behind the stripper) enters the reference calculation as a momentum.
    const BeamLine& line = Line();
    const Options& options = line.CalculationOptions();
    const NuclearData& nuclear = line.CalculationNuclearData();
    // An energy of 0 counts as given; a negative one passes -1 on instead of a momentum.
    const double p0 = energy >= 0.0 ? MomentumFromEnergyPerNucleon(options, nuclear, ion, energy, 0.0) : -1.0;
    const double E = EnergyAfterGas(ion, p0);
    // Without keep the tuning charge survives, but m_meanCharge, its width and its energy now
    // describe this ion.
    const double q = MeanChargeInGas(ion, E, false);
    return MomentumFromBrho(GetRigidity(), q);
}

void BLOCK_GFS::TuneToMomentum(double p)
{
    // With the filling on, the mean charge is forced unless the charge-state option is 1; in that
    // case m_optionSetMean stands as set.
    if (!m_gasFill)
        m_optionSetMean = 0;
    else if (Line().CalculationOptions().option.Display_ChargeState != 1)
        m_optionSetMean = 1;
    Creglage* fragment = Line().SettingFragment();
    if (m_optionSetMean == 0 || !fragment) {
        BLOCK_D::TuneToMomentum(p);
        return;
    }
    const BeamLine& line = Line();
    // The momentum is converted directly, with no gas loss subtracted, and the charge found at
    // that energy fixes the rigidity.
    const double E = EnergyPerNucleonFromMomentum(line.CalculationOptions(), line.CalculationNuclearData(),
                                                  *fragment, p, 0.0);
    m_keptMeanCharge = MeanChargeInGas(*fragment, E, true);
    SetRigidity(BrhoFromMomentum(p, m_keptMeanCharge));
}

void BLOCK_GFS::RestoreSetting()
{
    SetRigidity(GetSavedRigidity());
    if (m_gasFill == 1)
        if (const Creglage* fragment = Line().SettingFragment())
            UpdateMeanCharge(*fragment, true);
}

double BLOCK_GFS::ChargeExchangeSpread(bool vertical)
{
    if (!m_gasFill || !(m_meanCharge > 0.0))
        return 0.0;
    // Atoms per cm2 times a cross section in cm2 gives the mean number of captures along the path.
    const double atomsPerCm2 = AtomsPerMillibarn() * kAtomsPerCm2PerMillibarn;
    const double captures =
        atomsPerCm2 * ElectronCaptureCrossSection(m_meanChargeEnergy, m_meanCharge, GetElementZ(0));
    // 100 captures give 0.1. The threshold also keeps a zero or negative count, such as one from
    // the missing value, out of the square root.
    const double e = captures > kFewestCaptures ? 1.0 / std::sqrt(captures) : 0.0;
    // Width 0.5, mean charge 20, e = 0.1 and coefficient 1 give 0.25 percent, which the dispersion
    // turns into a position spread. The absolute value keeps the sign of the dispersion out of it.
    return m_coefExchange * m_chargeWidth / m_meanCharge * e * kPercent *
           std::fabs(DispersionElement(vertical, false));
}

} // namespace zefo
