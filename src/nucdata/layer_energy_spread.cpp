#include "nucdata/layer_energy_spread.h"

#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/energy_straggling.h"
#include "nucdata/range_energy.h"
#include "numerics/distribution.h"
#include "numerics/distribution2.h"
#include "numerics/interpolation.h"
#include "nucdata/NuclearData.h"
#include "options/Options.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zefo {

namespace {

// Straggling below this (MeV/u) counts as this, so that a spread is never exactly 0 for a crossing ion.
constexpr double kMinimumStraggling_MeVu = 1e-4;
// The marker an empty distribution becomes: a rectangle left of 0, where no energy loss lies.
constexpr double kEmptyMarkerWidth = 0.098;
constexpr double kEmptyMarkerCentre = -0.95;

// The energy behind the layer as EnergyBeforeMaterial gives it for an ion entering with E > 0 (negative
// for an ion that stops). An ion entering at rest stops at once: the whole thickness is left over.
double energyBehindLayer(const Options& options, NuclearData& data, const Celement& ion, double E,
                         const Compound& layer, double thickness)
{
    if (E <= 0.0)
        return -EnergyFromRange(options, data, ion, thickness, layer);
    return EnergyBeforeMaterial(options, data, ion, E, layer, thickness);
}

} // namespace

double MeanEnergyForLayer(const Options& options, NuclearData& data, const Celement& ion,
                          const Compound& layer, const distribution& energies)
{
    const double hi = energies.High();
    if (hi <= 0.0)
        return 0.0;
    const double lo = std::max(energies.Low(), 0.0);
    const double middle = 0.5 * (lo + hi);
    const double punchThrough = EnergyFromRange(options, data, ion, layer.GetThicknessUnit3(), layer);
    return middle < punchThrough && punchThrough < hi ? punchThrough : middle;
}

double EnergySpreadAfterLayer(const Options& options, NuclearData& data, const Celement& ion,
                              const Compound& layer, double E, double extraWidth, double* effectiveThickness,
                              bool reduce, double stragglingDecrease)
{
    const double range = RangeInMaterial(options, data, ion, E, layer);
    const double t = std::min(layer.GetThicknessUnit3(), range);
    if (effectiveThickness)
        *effectiveThickness = t;
    double straggling = std::max(EnergyStragglingInMaterial(options, data, ion, E, layer, t, -1, -1),
                                 kMinimumStraggling_MeVu);
    // A factor of 0 or below would give an infinite or negative width: it is not applied.
    if (reduce && stragglingDecrease > 0.0)
        straggling /= stragglingDecrease;
    // A layer the ion does not leave (also at its thinnest with the spread added) gives no exit energy.
    const double delta = layer.GetSecondThicknessMgCm2();
    if (t + delta >= range)
        return 0.0;
    const double thin = EnergyBeforeMaterial(options, data, ion, E, layer, t - delta);
    const double thick = EnergyBeforeMaterial(options, data, ion, E, layer, t + delta);
    const double mean = 0.5 * (thin + thick);
    if (mean <= 0.0)
        return 0.0;
    return Hypot4(0.5 * (thin - thick), straggling, extraWidth, 0.0);
}

double EnergySpreadAfterLayer(const Options& options, NuclearData& data, const Celement& ion,
                              const Compound& layer, double E, double extraWidth, double* effectiveThickness,
                              bool reduce)
{
    return EnergySpreadAfterLayer(options, data, ion, layer, E, extraWidth, effectiveThickness, reduce,
                                  options.values.Plots_StragglingDecrease);
}

double EnergySpreadForDistribution(const Options& options, NuclearData& data, const Celement& ion,
                                   const Compound& layer, const distribution& energies, double extraWidth,
                                   bool reduce)
{
    const double E = MeanEnergyForLayer(options, data, ion, layer, energies);
    if (E == 0.0)
        return 0.0;
    return EnergySpreadAfterLayer(options, data, ion, layer, E, extraWidth, nullptr, reduce);
}

double RangeStragglingAfterLayer(const Options& options, NuclearData& data, const Celement& ion,
                                 const Compound& layer, const distribution& energies)
{
    const double E = MeanEnergyForLayer(options, data, ion, layer, energies);
    if (E == 0.0)
        return 0.0;
    const double sigma = RangeStragglingInMaterial(options, data, ion, E, layer);
    const double thickness = layer.GetThicknessUnit3();
    if (thickness >= RangeInMaterial(options, data, ion, E, layer))
        return sigma;
    const double exitEnergy = EnergyAfterMaterial(options, data, ion, E, layer, thickness);
    const double exitSigma = RangeStragglingInMaterial(options, data, ion, exitEnergy, layer);
    // The table's spread behind a thin layer can come out a hair above the one in front of it.
    return std::sqrt(std::max(sigma * sigma - exitSigma * exitSigma, 0.0));
}

double EnergyLossDistributionInLayer(const Options& options, NuclearData& data, const Celement& ion,
                                     const Compound& layer, distribution2& energies, double extraWidth,
                                     bool continued)
{
    const double mass_u = ion.GetBareIonMass(data, options.option);
    const double width_MeV =
        EnergySpreadForDistribution(options, data, ion, layer, energies, extraWidth, false) * mass_u;
    const double thickness = layer.GetThicknessUnit3();
    const int n = energies.GetNumberOfBins();
    std::vector<double> loss(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const double e = energies.GetGridX(i);
        const double behind = continued ? energyBehindLayer(options, data, ion, e, layer, thickness)
                                        : EnergyAfterMaterial(options, data, ion, e, layer, thickness);
        loss[static_cast<std::size_t>(i)] = mass_u * (e - behind);
    }
    energies.ChangeVariable(loss.data(), 1, nullptr, false);
    SmearWithGauss(energies, width_MeV);
    return width_MeV;
}

double EnergyDistributionAfterLayer(const Options& options, NuclearData& data, const Celement& ion,
                                    const Compound& layer, distribution2& energies, double extraWidth)
{
    const double spread = EnergySpreadForDistribution(options, data, ion, layer, energies, extraWidth, false);
    const double thickness = layer.GetThicknessUnit3();
    for (int i = 0; i <= energies.GetNumberOfBins(); ++i)
        energies.SetX(i, energyBehindLayer(options, data, ion, energies.GetGridX(i), layer, thickness));
    energies.SyncRange();
    energies.ResetStatistics();
    return spread;
}

double SmearWithGauss(distribution& d, double sigma)
{
    if (d.High() <= 0.0) {
        d.SetRectangle(kEmptyMarkerWidth, kEmptyMarkerCentre);
        return 0.0;
    }
    if (4.0 * sigma <= std::fabs(d.GetStep()))
        return 1.0;
    // The fold works on even grids: a tabulated distribution is read at its bin positions first.
    auto* tabulated = dynamic_cast<distribution2*>(&d);
    distribution source(d);
    if (tabulated) {
        for (int i = 0; i <= source.GetNumberOfBins(); ++i)
            source.SetBin(i, std::max(tabulated->InterpolateAt(source.GetX(i), 2, false, true), 0.0));
        source.ResetStatistics();
    }
    distribution gauss(0.0, 1.0, d.GetNumberOfBins());
    gauss.SetGauss(-4.0 * sigma, 4.0 * sigma, 0.0, sigma);
    distribution folded(source);
    distribution* list[] = {&source, &gauss};
    folded.FoldMany(2, list, 2, false, 4);
    if (tabulated)
        tabulated->Assign(folded);
    else
        d.Assign(folded);
    return 1.0;
}

} // namespace zefo
