#include "nucdata/distribution_conversions.h"

#include "nucdata/Celement.h"
#include "nucdata/NuclearData.h"
#include "nucdata/kinematics.h"
#include "numerics/change_of_variable_workspace.h"
#include "numerics/distribution2.h"
#include "numerics/interpolation.h"
#include "numerics/units.h"
#include "options/Options.h"

#include <cmath>
#include <vector>

namespace zefo {

namespace {

constexpr double kNearZero = 1e-4;
constexpr double kFallbackReference = 0.9999999;   // a reference velocity or value out of range

// How a change of variable treats its result.
struct ChangeOfVariable {
    int mode = 0;                 // 0: the new range starts at 0 or above; 1: the whole mapped range
    bool direct = false;          // interpolation instead of the spline
    bool normalize = true;        // maximum scaled to 1
    bool repairFirstBin = false;  // ExtrapolateFirstBin: the Jacobian is singular at zero momentum
    bool keepAreas = false;       // every cell the probability of the x it comes from (no Jacobian at points)
};

// The one path of every change of variable: the points of src mapped through map, re-expressed as a
// density in the new variable, normalised and repaired as asked, into dst with its moments.
template <class Map>
void changeVariable(const distribution& src, distribution& dst, Map map, ChangeOfVariable how,
                    ChangeOfVariableWorkspace& work)
{
    distribution2& copy = ChangeOfVariableWorkspace::copyInto(work.copy, src);
    const int n = copy.GetNumberOfBins();
    std::vector<double>& u = work.u;
    u.resize(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
        u[static_cast<std::size_t>(i)] = map(copy.GetGridX(i));
    if (how.keepAreas)
        copy.ChangeVariableKeepingAreas(u.data(), how.mode, nullptr, work);
    else
        copy.ChangeVariable(u.data(), how.mode, nullptr, how.direct, work);
    if (how.normalize)
        copy.NormalizeToMax(false);
    dst.Assign(copy);
    if (how.repairFirstBin)
        ExtrapolateFirstBin(dst);
    dst.ComputeMoments();
}

template <class Map>
void changeVariable(const distribution& src, distribution& dst, Map map, ChangeOfVariable how)
{
    ChangeOfVariableWorkspace work;
    changeVariable(src, dst, map, how, work);
}

// The fully stripped ion: the momentum of an energy does not depend on the electrons it carries.
Celement bareIon(const Celement& ion)
{
    Celement bare(ion);
    bare.SetQ(bare.GetZ());
    return bare;
}

// dst takes src's points (negative values 0) over [map(first x), map(last x)]. A dst of another bin count
// takes src's grid and texts first instead of being written past its end.
template <class Map>
void relabel(const distribution& src, distribution& dst, Map map)
{
    if (dst.GetNumberOfBins() != src.GetNumberOfBins())
        dst.Assign(src);
    const double* from = src.GetValues();
    double* to = dst.GetValues();
    for (int i = 0; i <= src.GetNumberOfBins(); ++i)
        to[i] = from[i] < 0.0 ? 0.0 : from[i];
    dst.ResetStatistics();
    dst.SetRange(map(src.GetXMin()), map(src.GetXMax()));
    dst.ComputeMoments();
}

} // namespace

void BuildEnergyDistributionFromMomentum(const Options& options, const NuclearData& data, const Celement& ion,
                                         const distribution& src, distribution& dst)
{
    ChangeOfVariableWorkspace work;
    BuildEnergyDistributionFromMomentum(options, data, ion, src, dst, work);
}

void BuildEnergyDistributionFromMomentum(const Options& options, const NuclearData& data, const Celement& ion,
                                         const distribution& src, distribution& dst,
                                         ChangeOfVariableWorkspace& work)
{
    // The ion mass read once for every point (EnergyPerNucleonFromMomentum reads it per call).
    const double mass = bareIon(ion).GetIonMass(data, options.option);
    changeVariable(
        src, dst, [mass](double p) { return EnergyFromMomentumAndMass(mass, p, 0.0); },
        {.repairFirstBin = true}, work);
}

void BuildEnergyDistributionKeepingBins(const Options& options, const NuclearData& data, const Celement& ion,
                                        const distribution& src, distribution& dst)
{
    const Celement bare = bareIon(ion);
    ChangeOfVariableWorkspace work;
    changeVariable(
        src, dst, [&](double p) { return EnergyPerNucleonFromMomentum(options, data, bare, p, 0.0); },
        {.keepAreas = true}, work);
}

void BuildMomentumDistributionFromEnergy(const Options& options, const NuclearData& data, const Celement& ion,
                                         const distribution& src, distribution& dst, bool direct)
{
    ChangeOfVariableWorkspace work;
    BuildMomentumDistributionFromEnergy(options, data, ion, src, dst, direct, work);
}

void BuildMomentumDistributionFromEnergy(const Options& options, const NuclearData& data, const Celement& ion,
                                         const distribution& src, distribution& dst, bool direct,
                                         ChangeOfVariableWorkspace& work)
{
    // The ion mass read once for every point (MomentumFromEnergyPerNucleon reads it per call).
    const double mass = bareIon(ion).GetIonMass(data, options.option);
    changeVariable(
        src, dst, [mass](double T) { return MomentumFromEnergyPerNucleonOfMass(mass, T, 0.0); },
        {.direct = direct}, work);
}

void BuildEnergyDistributionFromBrho(const Options& options, const NuclearData& data, const Celement& ion,
                                     double Q, const distribution& src, distribution& dst)
{
    const double A = ion.GetBareIonMass(data, options.option);
    changeVariable(src, dst, [A, Q](double brho) { return EnergyFromBrho(brho, A, Q); },
                   {.repairFirstBin = true});
}

void BuildBrhoDistributionFromEnergy(const Options& options, const NuclearData& data, const Celement& ion,
                                     double Q, const distribution& src, distribution& dst)
{
    const double A = ion.GetBareIonMass(data, options.option);
    changeVariable(src, dst, [A, Q](double T) { return BrhoFromEnergy(T, A, Q); }, {});
}

void BuildElectricRigidityDistributionFromMomentum(const Options& options, const NuclearData& data,
                                                   const Celement& ion, double Q, const distribution& src,
                                                   distribution& dst)
{
    const double A = ion.GetBareIonMass(data, options.option);
    changeVariable(src, dst, [A, Q](double p) { return ElectricRigidityFromMomentum(p, A, Q); },
                   {.repairFirstBin = true});
}

void BuildVelocityDistributionFromMomentum(const Options& options, const NuclearData& data,
                                           const Celement& ion, const distribution& src, distribution& dst)
{
    const Celement bare = bareIon(ion);
    changeVariable(src, dst,
                   [&](double p) {
                       return units::kSpeedOfLight_cmns *
                              BetaFromEnergyPerNucleon(
                                  EnergyPerNucleonFromMomentum(options, data, bare, p, 0.0));
                   },
                   {});
}

void BuildVelocityRatioDistributionFromMomentum(const Options& options, const NuclearData& data,
                                                const Celement& ion, double betaRef, const distribution& src,
                                                distribution& dst)
{
    if (!(betaRef > 0.0 && betaRef < 1.0))
        betaRef = kFallbackReference;
    const Celement bare = bareIon(ion);
    changeVariable(src, dst,
                   [&, betaRef](double p) {
                       return BetaFromEnergyPerNucleon(
                                  EnergyPerNucleonFromMomentum(options, data, bare, p, 0.0)) /
                              betaRef;
                   },
                   {});
}

void BuildRelativeDeviationDistribution(double ref, const distribution& src, distribution& dst)
{
    if (!(ref > 0.0))
        ref = kFallbackReference;
    changeVariable(src, dst, [ref](double x) { return 100.0 * (x - ref) / ref; },
                   {.mode = 1, .normalize = false});
}

void RebinDistributionThroughConverter(double Q, const distribution& src, distribution& dst)
{
    relabel(src, dst, [Q](double p) { return BrhoFromMomentum(p, Q); });
}

void RebinBrhoToMomentum(double Q, const distribution& src, distribution& dst)
{
    relabel(src, dst, [Q](double brho) { return MomentumFromBrho(brho, Q); });
}

void ExtrapolateFirstBin(distribution& d)
{
    if (std::fabs(d.Low()) > kNearZero || d.GetNumberOfBins() < 2)
        return;
    const double y1 = d.GetBin(1), y2 = d.GetBin(2);
    if (y1 <= 0.0 || y2 <= 0.0)
        return;
    d.SetBin(0, std::exp(LinearInterpolate2(d.GetX(1), std::log(y1), d.GetX(2), std::log(y2), d.GetX(0))));
}

}   // namespace zefo
