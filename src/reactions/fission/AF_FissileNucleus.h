#pragma once
// A fissioning nucleus with its fission cross section (mb) and excitation energy (MeV), and a third value
// that an abrasion-fission region uses as the width (standard deviation, MeV) of its excitation energy.
// It is the record every fission calculation starts from, the element of the abrasion-fission regions and
// the part of a fission cache key that names the nucleus.
//
// Region defaults: each abrasion-fission region starts from a representative prefragment of the beam (a few
// protons and neutrons removed) with a typical cross section and excitation energy; the defaults flag says
// that the record still holds them.
#include "nucdata/Celement.h"

namespace zefo {

class AF_FissileNucleus : public Celement {
public:
    // Region index of the built-in defaults: 0 low, 1 middle, 2 high excitation, 3 the electromagnetic
    // (Coulomb) fission of the projectile.
    static constexpr int kRegionDefaults = 4;

    AF_FissileNucleus(int Z, int N, double crossSection_mb, double excitation_MeV, double regionValue);
    AF_FissileNucleus(const Celement& nucleus, double crossSection_mb, double excitation_MeV,
                      double regionValue);
    // The defaults of a region, fitted to the projectile (none: the silicon placeholder nucleus).
    AF_FissileNucleus(int regionIndex, const Celement* projectile);

    double GetCrossSection() const { return m_crossSection; }     // mb
    double GetExcitationEnergy() const { return m_excitation; }   // MeV
    double GetRegionValue() const { return m_regionValue; }       // MeV (region width) or 0

    // The defaults of region index (an index outside 0..3 counts as 0): cross section, excitation energy,
    // width 5 MeV and the defaults flag. With a projectile the nucleus becomes the projectile less the
    // region's protons and neutrons (at least Z 4 and N 8), fully stripped.
    void SetRegionDefaults(int index, const Celement* projectile);

    // Copies the nucleus, the three values and the defaults flag; a null source changes nothing.
    void Assign(const AF_FissileNucleus* other);
    using Celement::Assign;   // the nucleus alone
    // Store the values and clear the defaults flag; the first also takes the nucleus.
    void Set(const Celement& nucleus, double crossSection_mb, double excitation_MeV, double regionValue);
    void SetValues(double crossSection_mb, double excitation_MeV, double regionValue);

    bool IsDefault() const { return m_default; }
    void ClearDefault() { m_default = false; }

    // The same nucleus (Z and A), with this record's cross section, excitation energy and region value each
    // within [0.99, 1.01] times the other's (a region fissions across the width of its excitation, so the
    // width is as much an input of its fragments as the energy).
    bool Matches(const AF_FissileNucleus& other) const;

private:
    double m_crossSection = 0.0;   // mb
    double m_excitation = 0.0;     // MeV
    double m_regionValue = 0.0;    // MeV
    bool m_default = false;
};

} // namespace zefo
