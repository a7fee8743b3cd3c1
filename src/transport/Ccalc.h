#pragma once
// The result record of one calculated fragment: its nucleus and charge states with one value per result
// column of the line. Entries 0..8 are global (rates, reaction mechanism, cross sections, total transmission,
// energy after the target); each block owns a run of entries after them. Transmissions are fractions.
#include "base/in_force_mark.h"
#include "nucdata/Creglage.h"

#include <vector>

namespace zefo {

struct CalculationContext;
struct LineSetup;

class Ccalc : public Creglage {
public:
    enum Entry {
        kProductionRate = 0,        // pps
        kRateThisReaction = 1,      // pps
        kMechanism = 2,             // reaction mechanism index stored as a double
        kRateAllReactions = 3,      // pps
        kCrossSectionTarget = 4,    // mb
        kCrossSectionStripper = 5,  // mb
        kTotalTransmission = 6,     // fraction
        kEnergyAfterTarget = 7,     // MeV/u
        kEnergyDeviation = 8,       // MeV/u
    };

    // Q = Z; entry 2 = mechanism. setup: the set-up whose result columns the values follow and whose line
    // TotalTransmission walks (not owned; it outlives the record, as the session holds both).
    Ccalc(LineSetup& setup, int mechanism, int Z, int N);
    // The beam flag is taken from the fragment's IsBeam.
    Ccalc(LineSetup& setup, int mechanism, const Creglage& fragment);
    // The same with the context's set-up and its current reaction mechanism.
    Ccalc(const CalculationContext& context, int Z, int N);
    Ccalc(const CalculationContext& context, const Creglage& fragment);
    // The same with the set-up and the reaction mechanism in force.
    ZEFO_IN_FORCE Ccalc(int Z, int N);
    ZEFO_IN_FORCE explicit Ccalc(const Creglage& fragment);
    // The copy follows the other record's set-up; Assign keeps the record's own.
    Ccalc(const Ccalc& other);
    Ccalc& operator=(const Ccalc& other) { Assign(other); return *this; }

    void Assign(const Ccalc& other);
    // The setting's nucleus and charge states, its beam flag checked against the line's primary beam (null:
    // the line has none); the values sized anew.
    void AssignFromCreglage(const Creglage& fragment, const Celement* beam);
    void SetNucleus(const Celement& nucleus);
    void SetZN(int Z, int N);

    // Sizes the values to the set-up's column count (at least 1), all 0.0 when re-made; true when unchanged.
    bool SizeValueArray();
    void ClearValues();
    void SetValuesToOne();
    int GetValueCount() const { return m_valueCount; }
    double GetValue(int entry) const { return m_values[static_cast<std::size_t>(entry)]; }
    void SetValue(int entry, double value) { m_values[static_cast<std::size_t>(entry)] = value; }
    double* Values() { return m_values.data(); }

    int GetMechanism() const;   // -1 when the array holds fewer than two entries
    void SetMechanism(int mechanism);
    // Product of the block transmissions of the set-up's line, stored in entry 6 and returned (1.0 for no
    // blocks).
    double TotalTransmission();

    // Same nucleus, the first count charge states equal (all when count <= 0) and this record's stored
    // mechanism equal to mechanism; the other record may be a plain fragment.
    bool SameChargeStatesAndMechanism(const Creglage& other, int mechanism, int count) const;
    bool SameNucleusAndMechanism(const Celement& other, int mechanism) const;

    // Set: the mechanism becomes 0 (the unreacted beam).
    void SetBeamFlag(bool flag) override;
    // True only while the nucleus is the projectile (beam) and the stored mechanism is 0.
    bool IsBeam(const Celement* beam) const override;
    using Creglage::IsBeam;

    bool GetSecondaryReactionFlag() const { return m_secondaryReaction; }
    void SetSecondaryReactionFlag(bool flag) { m_secondaryReaction = flag; }

private:
    // Takes the setting over, the beam flag decided by the caller.
    void assignFromSetting(const Creglage& fragment, bool beam);
    int wantedValueCount() const;
    // The value as it reads once sized to wanted entries (0 when out of date).
    double effectiveValue(int entry, int wanted) const;

    LineSetup* m_setup;   // not owned
    std::vector<double> m_values;
    bool m_secondaryReaction = false;
    int m_valueCount = -1;
};

} // namespace zefo
