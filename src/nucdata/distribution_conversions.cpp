#include "nucdata/distribution_conversions.h"

#include "nucdata/Celement.h"
#include "nucdata/kinematics.h"
#include "numerics/distribution2.h"
#include "numerics/interpolation.h"

#include <cmath>
#include <vector>

namespace zefo {

namespace {

constexpr double kNearZero = 1e-4;

// The change of variable of the points through map, onto dst (mode 0: the new range starts at u >= 0).
template <class Map>
void changeVariable(const distribution& src, distribution& dst, bool direct, Map map)
{
    distribution2 copy(src);
    const int n = copy.GetNumberOfBins();
    std::vector<double> u(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
        u[static_cast<std::size_t>(i)] = map(copy.GetGridX(i));
    copy.ChangeVariable(u.data(), 0, nullptr, direct);
    copy.NormalizeToMax(false);
    dst.Assign(copy);
}

} // namespace

void BuildEnergyDistributionFromMomentum(const Celement& ion, const distribution& src, distribution& dst)
{
    // The fully stripped ion: the energy of a momentum does not depend on the electrons carried.
    Celement bare(ion);
    bare.SetQ(bare.GetZ());
    const auto energy = [&bare](double p) { return EnergyPerNucleonFromMomentum(bare, p, 0.0); };
    changeVariable(src, dst, false, energy);
    ExtrapolateFirstBin(dst);
    dst.ComputeMoments();
}

void BuildMomentumDistributionFromEnergy(const Celement& ion, const distribution& src, distribution& dst,
                                         bool direct)
{
    Celement bare(ion);
    bare.SetQ(bare.GetZ());
    const auto momentum = [&bare](double T) { return MomentumFromEnergyPerNucleon(bare, T, 0.0); };
    changeVariable(src, dst, direct, momentum);
    dst.ComputeMoments();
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

} // namespace zefo
