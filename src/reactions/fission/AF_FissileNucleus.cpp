#include "reactions/fission/AF_FissileNucleus.h"

#include "nucdata/Cproj.h"
#include "nucdata/ReactionPartners.h"

#include <algorithm>

namespace zefo {

namespace {

// The built-in regions: cross section (mb), mean excitation energy (MeV) and the protons and neutrons that
// the representative prefragment lacks against the projectile.
struct RegionDefaults {
    double crossSection_mb, excitation_MeV;
    int protonsRemoved, neutronsRemoved;
};
constexpr RegionDefaults kRegionTable[AF_FissileNucleus::kRegionDefaults] = {
    {300.0, 25.0, 0, 1},
    {1000.0, 100.0, 2, 4},
    {800.0, 250.0, 4, 8},
    {1800.0, 15.0, 0, 0},
};
constexpr double kDefaultRegionWidth_MeV = 5.0;

// Within [0.99, 1.01] times the reference (also for negative references, where the bounds swap).
bool withinOnePercent(double value, double reference)
{
    const double a = 0.99 * reference, b = 1.01 * reference;
    return value >= std::min(a, b) && value <= std::max(a, b);
}

} // namespace

AF_FissileNucleus::AF_FissileNucleus(int Z, int N, double crossSection_mb, double excitation_MeV,
                                     double regionValue)
    : Celement(Z, N, 0, 1), m_crossSection(crossSection_mb), m_excitation(excitation_MeV),
      m_regionValue(regionValue)
{
}

AF_FissileNucleus::AF_FissileNucleus(const Celement& nucleus, double crossSection_mb, double excitation_MeV,
                                     double regionValue)
    : Celement(nucleus), m_crossSection(crossSection_mb), m_excitation(excitation_MeV),
      m_regionValue(regionValue)
{
}

AF_FissileNucleus::AF_FissileNucleus(int regionIndex, const Celement* projectile) : Celement(14, -1, 0, 1)
{
    SetRegionDefaults(regionIndex, projectile);
}

void AF_FissileNucleus::SetRegionDefaults(int index, const Celement* projectile)
{
    const RegionDefaults& row = kRegionTable[index >= 0 && index < kRegionDefaults ? index : 0];
    m_crossSection = row.crossSection_mb;
    m_excitation = row.excitation_MeV;
    m_regionValue = kDefaultRegionWidth_MeV;
    m_default = true;
    if (projectile)
        SetZNQ(std::max(4, projectile->GetZ() - row.protonsRemoved),
               std::max(8, projectile->GetN() - row.neutronsRemoved), -1);
}


void AF_FissileNucleus::Assign(const AF_FissileNucleus* other)
{
    if (!other || other == this)
        return;
    Celement::Assign(*other);
    m_crossSection = other->m_crossSection;
    m_excitation = other->m_excitation;
    m_regionValue = other->m_regionValue;
    m_default = other->m_default;
}

void AF_FissileNucleus::Set(const Celement& nucleus, double crossSection_mb, double excitation_MeV,
                            double regionValue)
{
    Celement::Assign(nucleus);
    SetValues(crossSection_mb, excitation_MeV, regionValue);
}

void AF_FissileNucleus::SetValues(double crossSection_mb, double excitation_MeV, double regionValue)
{
    m_crossSection = crossSection_mb;
    m_excitation = excitation_MeV;
    m_regionValue = regionValue;
    m_default = false;
}

bool AF_FissileNucleus::Matches(const AF_FissileNucleus& other) const
{
    return SameNucleus(other) && withinOnePercent(m_crossSection, other.m_crossSection)
           && withinOnePercent(m_excitation, other.m_excitation)
           && withinOnePercent(m_regionValue, other.m_regionValue);
}

} // namespace zefo
