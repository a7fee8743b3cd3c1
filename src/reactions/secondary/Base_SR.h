#pragma once
// The secondary-reaction curves of thick targets: for each tracked nucleus, the factor by which reactions
// of the fragments inside the target change its yield (total over primary yield), as a curve over target
// thickness. The transport multiplies a fragment's production in the target by the factor at the current
// thickness; the charge-state sum takes a nucleus without a primary cross section as produced when its
// factor is above 1e-30. The thick-target calculation fills the curves; while a store holds no curve of a
// nucleus its factor is 1.
//
// The store keeps a snapshot of what the curves were computed for (mechanism, point count, beam, target
// material and thickness, cross-section models, filter) and clears itself when a check finds that the
// current settings no longer fit. The curves cover the target thickness times a margin, so that a target
// made a little thicker keeps them.
#include "base/in_force_mark.h"
#include "reactions/secondary/SR_filter.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace zefo {

class Celement;
class Compound;
class Cproj;
class distribution;
struct NuclearData;
struct Options;
struct ReactionPartners;

// The settings the curves depend on.
struct SecondaryReactionSettings {
    int mechanism = 0;                  // the production mechanism
    int NPsecondary_reactions = 16;     // [SecReactions] NPsecondary_reactions; half of it are the slices
    int crossSectionModel = 2;          // [Mechanism] CrossSection
    int crossSectionSR = 2;             // [SecReactions] CrossSectionSR
    SR_filter filter;                   // the fission filter, or the fragmentation filter for mechanism 0
};
SecondaryReactionSettings SecondaryReactionSettingsFrom(const Options& options);
// The same for another production mechanism than the options'.
SecondaryReactionSettings SecondaryReactionSettingsFrom(const Options& options, int mechanism);

// Everything a check compares. Nothing is owned.
struct SecondaryReactionInputs {
    SecondaryReactionSettings settings;
    const Cproj* beam = nullptr;          // the projectile; null: none
    const Compound* target = nullptr;     // the target block's material; null: the line has no target
};
// The inputs of the options and the reaction partners (beam, target material).
SecondaryReactionInputs SecondaryReactionInputsOf(const Options& options, const ReactionPartners& partners);
// The same with the reaction partners of the nuclear data's source (none without one).
SecondaryReactionInputs SecondaryReactionInputsOf(const Options& options, const NuclearData& nuclear);

// The factor on the target thickness that the curves cover: 1 below 16 points, else 1.15^k with
// k = 1 + floor(log2(NP / 16)) (1.15 for 16-31 points, 1.3225 for 32-63, ...).
double ThicknessMargin(int NPsecondary_reactions);

class Base_SR {
public:
    static constexpr int kSlots = 15001;   // nuclei a store can hold (indexes 0 .. 15000)

    // Validation codes of Validate, besides 1 (valid): a filter field k that differs gives -(k + 1) - 20.
    enum Validity : int {
        kValid = 1,
        kOtherMechanism = -1,
        kOtherPointCount = -2,
        kOtherProjectile = -3,
        kOtherMaterial = -4,
        kBeamEnergyLower = -5,
        kBeamEnergyHigher = -6,
        kTargetMuchThinner = -7,
        kTargetThicker = -8,
        kOtherCrossSectionModel = -9,
        kOtherSecondaryModel = -10,
        kOtherFilter = -20,
    };

    // shrinkCheck: a target made much thinner than the curves were computed for invalidates them (the
    // store of the one-nucleus command and the secondary-reaction dialog); the other store has it off.
    explicit Base_SR(int shrinkCheck);
    ~Base_SR();
    Base_SR(const Base_SR&) = delete;
    Base_SR& operator=(const Base_SR&) = delete;

    void Allocate();   // empty store ready for nuclei
    void Clear();      // drops every curve and nucleus

    // The snapshot from the inputs: the target material with its thickness times ThicknessMargin, the
    // projectile with its energy, the point count, mechanism, filter and cross-section models.
    void TakeSettings(const SecondaryReactionInputs& inputs);
    // kValid, or the first difference between the snapshot and the inputs (see Validity).
    int Validate(const SecondaryReactionInputs& inputs) const;
    // Validate; a negative code clears the store and takes the settings anew (Reset). Returns the code.
    int Check(const SecondaryReactionInputs& inputs);
    void Reset(const SecondaryReactionInputs& inputs);
    // The next check rebuilds: the snapshot's mechanism becomes -777 and the store is cleared.
    void Invalidate();

    // After Check: the index of nucleus when stored already (its first curve is kept), else a copy of the
    // nucleus and of the curve stored under a new index; -2 when the store is full, -1 when its last index
    // is beyond the last slot. A curve that starts 1, 1 and rises after that gets its second point from the
    // parabola through points 0, 2 and 3 (when that lies above 1 and below point 2): the first slice of
    // the calculation leaves it flat.
    int Add(const Celement& nucleus, const distribution& curve, const SecondaryReactionInputs& inputs);
    ZEFO_IN_FORCE int Add(const Celement& nucleus, const distribution& curve);

    // Index of nucleus; -1 when the store is empty, -2 when the nucleus is absent. check: Check first.
    int FindNucleus(const Celement& nucleus, bool check, const SecondaryReactionInputs& inputs);
    ZEFO_IN_FORCE int FindNucleus(const Celement& nucleus, bool check);

    // The nucleus's factor at the target's current thickness (the curve interpolated with parabolas,
    // the thickness held inside the curve's range), at least 1; 1 for a nucleus without a curve.
    double FactorAtTargetThickness(const Celement& nucleus, bool check, const SecondaryReactionInputs& inputs);
    ZEFO_IN_FORCE double FactorAtTargetThickness(const Celement& nucleus, bool check);
    // The same for a stored index at a thickness in mg/cm2; -777 for an index outside the store.
    double FactorAt(int index, double thickness_mgcm2);
    ZEFO_IN_FORCE double FactorAt(int index);   // at the target thickness of the session in force

    // The nucleus and curve of an index; null outside the store.
    const Celement* GetNucleus(int index) const;
    const distribution* GetCurve(int index) const;
    int GetCount() const { return m_last + 1; }
    // Check, then GetCount: how many curves apply to the current settings (the set-up panel's count).
    int RefreshedCount(const SecondaryReactionInputs& inputs);

    int GetMechanismIndex() const { return m_mechanism; }   // mechanism of the snapshot; -1 before one
    int GetShrinkCheck() const { return m_shrinkCheck; }
    int GetValidity() const { return m_validity; }           // code of the last check; 0 before one
    bool IsAllocated() const { return m_allocated; }
    int GetPointCount() const { return m_NP; }
    int GetThicknessSteps() const { return m_steps; }
    double GetStoredThickness() const { return m_thickness_mgcm2; }   // mg/cm2, margin included

private:
    void ensureAllocated();

    bool m_allocated = false;
    int m_last = -1;
    int m_validity = 0;
    int m_shrinkCheck = 1;
    std::unique_ptr<Cproj> m_projectile;   // snapshot; null: none taken or no beam
    std::unique_ptr<Compound> m_material;  // snapshot with the covered thickness; null: no target
    double m_thickness_mgcm2 = 0.0;        // the snapshot material's thickness (tilted mg/cm2)
    std::vector<distribution> m_curves;
    std::vector<Celement> m_nuclei;
    std::unordered_map<int, int> m_indexOfCode;   // Z * 1000 + N -> index
    int m_NP = 0;
    int m_steps = 0;
    int m_mechanism = -1;
    int m_crossSectionModel = 0;
    int m_crossSectionSR = 0;
    SR_filter m_filter;
};

} // namespace zefo
