#pragma once
// The element table of the energy-loss library, Z = 1..118: atomic mass, density of the condensed element,
// density of the element as a gas at 760 Torr and 293.15 K, and the mean excitation energy I of the
// Bethe stopping formula. Values that no source gives read as 0.
//
// Sources (converted by tools/convert_element_data.py, see shared/data/*/PROVENANCE.md):
// - mass: IUPAC/CIAAW 2013 standard atomic weights as listed by NIST ("Atomic Weights and Isotopic
//   Compositions"); conventional values (Meija et al., Pure Appl. Chem. 88 (2016) 265) where the standard
//   weight is an interval; for elements without one, the atomic mass of the longest-lived isotope
//   (NIST, or NUBASE2020 beyond Pu);
// - density, I: NIST (Hubbell and Seltzer, NISTIR 5632; ASTAR beyond U), Z = 1..98, with the I-values that
//   ICRU Report 90 (2016) revised (graphite 81 eV instead of 78 eV); for the elements that
//   are gases at room conditions the condensed density is that of Ziegler, Biersack and Littmark (1985);
// - gas density: NIST for the gaseous elements (20 degC, 1 atm); otherwise the ideal gas of the element's
//   vapour (diatomic for the halogens, monatomic else) at 760 Torr and 293.15 K.

namespace zefo {

constexpr int kElementDataMaxZ = 118;

struct ElementData {
    int Z = 0;
    double mass_u = 0.0;              // u
    double density_gcm3 = 0.0;        // g/cm3, solid or liquid; 0 when not known
    double gasDensity_gcm3 = 0.0;     // g/cm3 at 760 Torr and 293.15 K
    double meanExcitation_eV = 0.0;   // eV; 0 when not known
    bool gas = false;                 // a gas at 760 Torr and 293.15 K
};

// The row of element Z, or null for Z outside 1..kElementDataMaxZ.
const ElementData* FindElementData(int Z);

// The fields of row Z; 0 for Z outside the table.
double ElementMass_u(int Z);
double ElementDensity_gcm3(int Z);
double ElementGasDensity_gcm3(int Z);
double ElementMeanExcitation_eV(int Z);

} // namespace zefo
