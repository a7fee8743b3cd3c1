#pragma once
// One element of a compound material: the nucleus (Z, typical N, atomic mass from the element table unless
// set) with its atom count in the formula and its atom and mass fractions in the compound.
#include "nucdata/Celement.h"

namespace zefo {

class CIngradient : public Celement {
public:
    CIngradient(bool used, int Z);   // atom count 1, typical N, element-table mass
    CIngradient(const CIngradient& other);
    CIngradient& operator=(const CIngradient& other) { Assign(other); return *this; }

    // Everything, including an atomic mass set by hand and an N chosen by name ("13C").
    void Assign(const CIngradient& other);

    bool IsUsed() const { return m_used; }
    void SetUsed(bool used) { m_used = used; }
    int GetAtoms() const { return m_atoms; }
    // Atoms per formula unit; counts below 1 are refused (false, count unchanged).
    [[nodiscard]] bool SetAtoms(int count);
    void SetZ(int Z);                          // typical N, element-table mass
    using Celement::Parse;                     // mass number, symbol, charge state
    double GetMass() const { return GetAtomicWeight(); }   // u per atom
    void SetMass(double mass_u) { SetElementDefaults(mass_u); }   // N follows the mass
    double GetAtomFraction() const { return m_atomFraction; }
    double GetMassFraction() const { return m_massFraction; }
    // The ingredient's weight in the compound: its mass fraction (Compound::GetElementWeight reads it).
    double GetWeight() const { return m_massFraction; }
    void SetAtomFraction(double fraction) { m_atomFraction = fraction; }
    void SetMassFraction(double fraction) { m_massFraction = fraction; }

    // g/cm3 of the element: gas 0 its condensed density from the element table, otherwise its density as a
    // gas at 760 Torr and 293.15 K.
    double Density(int gas) const;

private:
    int m_atoms = 1;
    bool m_used = false;
    double m_atomFraction = 0.0;   // n / sum of n over the used ingredients; 0 when not in use
    double m_massFraction = 0.0;   // n m / sum of n m over the used ingredients; 0 when not in use
};

// Density (g/cm3) of element Z as a gas at 760 Torr and 293.15 K, as the materials read it: the energy-loss
// library's gas density, or for Z beyond its table the condensed density x 0.001.
double GasDensityOf(int Z);

} // namespace zefo
