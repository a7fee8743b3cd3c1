/*
 * Stores one curve of factor against target thickness per nucleus, together with a snapshot of the
 * settings, projectile and material the curves belong to. Check compares the snapshot with the
 * present inputs; on a negative result it empties the store and takes a new snapshot. Add and
 * RefreshedCount go through Check each time, the lookups by nucleus only on request. Nuclei,
 * curves and the code-to-index map are filled and cleared together, with m_last as the last index,
 * so an index or pointer obtained earlier is meaningless after a reset.
 */
#include "reactions/secondary/Base_SR.h"

#include "base/missing_value.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/ReactionPartners.h"
#include "numerics/distribution.h"
#include "numerics/interpolation.h"
#include "options/Options.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

// Written into the snapshot by Invalidate so that the mechanism comparison, the first one in
// Validate, fails for any real mechanism.
constexpr int kInvalidatedMechanism = -777;
constexpr int kTiltedMgCm2 = 3;   // thickness unit of the snapshot: mg/cm2 along the beam

double targetThickness(const Compound* target) { return target ? target->GetThicknessUnit3() : 0.0; }

// A curve whose first slice came out flat (points 0 and 1 both exactly 1) while it rises after that gets
// point 1 from the parabola through points 0, 2 and 3, when that lies between 1 and point 2.
void repairFirstSlice(distribution& curve)
{
    if (curve.GetNumberOfBins() < 3)
        return;
    const double y0 = curve.GetBin(0), y1 = curve.GetBin(1), y2 = curve.GetBin(2), y3 = curve.GetBin(3);
    if (y0 != 1.0 || y1 != 1.0 || !(y2 > 1.0) || !(y3 > 1.0))
        return;
    // With points at x = 0, 1, 2, 3 and values 1, 1, 1.2, 1.45, the parabola is 1 + 0.05 x^2 and
    // point 1 becomes 1.05.
    const double y = ParabolicInterpolate(curve.GetX(0), y0, curve.GetX(2), y2, curve.GetX(3), y3, curve.GetX(1));
    if (y > 1.0 && y < y2)
        curve.SetBin(1, y);
}

} // namespace

SecondaryReactionSettings SecondaryReactionSettingsFrom(const Options& options)
{
    return SecondaryReactionSettingsFrom(options, options.option.Mechanism_Reaction);
}

// The filter is built from the mechanism passed in, not from the one in the options, so the two
// fields of the record agree.
SecondaryReactionSettings SecondaryReactionSettingsFrom(const Options& options, int mechanism)
{
    SecondaryReactionSettings s;
    s.mechanism = mechanism;
    s.NPsecondary_reactions = options.values.SecReactions_NPsecondary_reactions;
    s.crossSectionModel = options.option.Mechanism_CrossSection;
    s.crossSectionSR = options.option.SecReactions_CrossSectionSR;
    s.filter = SecondaryReactionFilter(options.values, s.mechanism);
    return s;
}

SecondaryReactionInputs SecondaryReactionInputsOf(const Options& options, const ReactionPartners& partners)
{
    return {SecondaryReactionSettingsFrom(options), partners.beam, partners.target};
}

SecondaryReactionInputs SecondaryReactionInputsOf(const Options& options, const NuclearData& nuclear)
{
    return SecondaryReactionInputsOf(options, ReactionPartnersOf(nuclear));
}

double ThicknessMargin(int NPsecondary_reactions)
{
    if (NPsecondary_reactions < 16)
        return 1.0;
    // k = 1 + floor(log2(NP / 16)), counted on the integer quotient (the same floor).
    int k = 1;
    for (int q = NPsecondary_reactions / 16; q >= 2; q /= 2)
        ++k;
    return std::pow(1.15, k);
}

Base_SR::Base_SR(int shrinkCheck) : m_shrinkCheck(shrinkCheck) {}

Base_SR::~Base_SR() = default;

void Base_SR::Allocate()
{
    Clear();
    m_allocated = true;
}

void Base_SR::Clear()
{
    m_curves.clear();
    m_nuclei.clear();
    m_indexOfCode.clear();
    m_last = -1;
}

void Base_SR::ensureAllocated()
{
    if (!m_allocated)
        Allocate();
}

// Copies the inputs into objects the store owns, so the snapshot does not depend on the caller's
// beam and target staying alive. An absent beam or target is recorded as absent. The curves are
// not touched; Reset clears them first.
void Base_SR::TakeSettings(const SecondaryReactionInputs& inputs)
{
    const SecondaryReactionSettings& s = inputs.settings;
    if (inputs.target) {
        if (m_material)
            m_material->Assign(*inputs.target);
        else
            m_material = std::make_unique<Compound>(*inputs.target);
        // The extra thickness lets the target grow up to the margin before Validate rejects the
        // stored curves.
        m_material->SetThickness(targetThickness(inputs.target) * ThicknessMargin(s.NPsecondary_reactions),
                                 kTiltedMgCm2);
        m_thickness_mgcm2 = m_material->GetThicknessUnit3();
    } else {
        m_material.reset();
        m_thickness_mgcm2 = 0.0;
    }
    if (inputs.beam) {
        if (m_projectile)
            m_projectile->Assign(*inputs.beam);
        else
            m_projectile = std::make_unique<Cproj>(*inputs.beam);
    } else {
        m_projectile.reset();
    }
    m_NP = s.NPsecondary_reactions;
    m_steps = s.NPsecondary_reactions / 2;
    m_mechanism = s.mechanism;
    m_filter = s.filter;
    m_crossSectionModel = s.crossSectionModel;
    m_crossSectionSR = s.crossSectionSR;
}

// Returns the code of the first difference found, so the order of the tests decides which reason
// is reported when several apply. It changes nothing; Check acts on the result.
int Base_SR::Validate(const SecondaryReactionInputs& inputs) const
{
    const SecondaryReactionSettings& s = inputs.settings;
    if (m_mechanism != s.mechanism)
        return kOtherMechanism;
    if (m_NP != s.NPsecondary_reactions)
        return kOtherPointCount;
    const Cproj* beam = inputs.beam;
    // Comparing the two negations catches a projectile present on one side only; absent on both
    // sides counts as equal.
    if (!m_projectile != !beam || (beam && !m_projectile->SameNucleus(*beam)))
        return kOtherProjectile;
    if (!m_material != !inputs.target || (inputs.target && !m_material->SameComposition(*inputs.target)))
        return kOtherMaterial;
    if (beam) {
        // The reference is the energy at the last snapshot, so small changes do not add up
        // unnoticed. With E0 = 100, energies from 90 to 110 keep the curves.
        const double E0 = m_projectile->GetEnergy(), E = beam->GetEnergy();
        if (0.9 * E0 > E)
            return kBeamEnergyLower;
        if (1.1 * E0 < E)
            return kBeamEnergyHigher;
    }
    const double t = targetThickness(inputs.target);
    const double margin = ThicknessMargin(m_NP);
    // The stored thickness already contains one margin, so dividing by its square leaves the
    // original thickness over the margin. For 100 mg/cm2 and 32 points the curves are dropped
    // below about 0.95 x 100 / 1.3225 = 71.8.
    if (m_shrinkCheck && 0.95 * m_thickness_mgcm2 / (margin * margin) > t)
        return kTargetMuchThinner;
    if (m_thickness_mgcm2 < t)
        return kTargetThicker;
    if (m_crossSectionModel != s.crossSectionModel)
        return kOtherCrossSectionModel;
    if (m_crossSectionSR != s.crossSectionSR)
        return kOtherSecondaryModel;
    // A result of 1 from Compare is taken as equal; any other value is shifted by kOtherFilter to
    // report which field differs.
    if (const int field = m_filter.Compare(s.filter); field != 1)
        return field + kOtherFilter;
    return kValid;
}

int Base_SR::Check(const SecondaryReactionInputs& inputs)
{
    m_validity = Validate(inputs);
    if (m_validity < 0)
        Reset(inputs);
    return m_validity;
}

void Base_SR::Reset(const SecondaryReactionInputs& inputs)
{
    Clear();
    TakeSettings(inputs);
}

void Base_SR::Invalidate()
{
    m_mechanism = kInvalidatedMechanism;
    Clear();
}

// Returns the index of the nucleus. A nucleus already stored keeps its first curve and the new one
// is ignored; this lookup precedes the capacity test, so known nuclei are still found in a full
// store.
int Base_SR::Add(const Celement& nucleus, const distribution& curve, const SecondaryReactionInputs& inputs)
{
    // Check runs before the lookup because it may empty the store, which would make an index found
    // earlier wrong.
    Check(inputs);
    ensureAllocated();
    if (const auto found = m_indexOfCode.find(nucleus.GetCode()); found != m_indexOfCode.end())
        return found->second;
    if (m_last > kSlots - 1)
        return -1;
    if (m_last == kSlots - 1)
        return -2;
    m_nuclei.push_back(nucleus);
    m_curves.push_back(curve);
    // The repair works on the stored copy; the caller's curve stays as it was.
    repairFirstSlice(m_curves.back());
    ++m_last;
    m_indexOfCode.emplace(nucleus.GetCode(), m_last);
    return m_last;
}

// Returns -1 for an empty store and -2 when others are stored but not this nucleus. With check
// false, the curves may belong to earlier inputs.
int Base_SR::FindNucleus(const Celement& nucleus, bool check, const SecondaryReactionInputs& inputs)
{
    ensureAllocated();
    if (check)
        Check(inputs);
    if (m_last < 0)
        return -1;
    const auto found = m_indexOfCode.find(nucleus.GetCode());
    return found != m_indexOfCode.end() ? found->second : -2;
}

double Base_SR::FactorAtTargetThickness(const Celement& nucleus, bool check,
                                        const SecondaryReactionInputs& inputs)
{
    const int index = FindNucleus(nucleus, check, inputs);
    // A nucleus without a curve gets the neutral factor 1, whereas FactorAt reports a bad index
    // with kMissingValue.
    return index < 0 ? 1.0 : FactorAt(index, targetThickness(inputs.target));
}

double Base_SR::FactorAt(int index, double thickness_mgcm2)
{
    if (index < 0 || index > m_last)
        return kMissingValue;
    distribution& curve = m_curves[static_cast<std::size_t>(index)];
    // Holding the thickness within the curve's range avoids extrapolation: beyond the last point
    // the end of the curve is used.
    const double x = std::clamp(thickness_mgcm2, curve.Low(), curve.High());
    // std::max keeps 1 for a NaN value.
    return std::max(1.0, curve.Interpolate(x, 3, false));
}

const Celement* Base_SR::GetNucleus(int index) const
{
    return index >= 0 && index <= m_last ? &m_nuclei[static_cast<std::size_t>(index)] : nullptr;
}

const distribution* Base_SR::GetCurve(int index) const
{
    return index >= 0 && index <= m_last ? &m_curves[static_cast<std::size_t>(index)] : nullptr;
}

int Base_SR::RefreshedCount(const SecondaryReactionInputs& inputs)
{
    // Check comes first, so the count is 0 when the inputs no longer match the stored curves.
    Check(inputs);
    return GetCount();
}

} // namespace zefo
