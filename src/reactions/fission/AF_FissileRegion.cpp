#include "reactions/fission/AF_FissileRegion.h"

#include "nucdata/Cproj.h"
#include "nucdata/ReactionPartners.h"
#include "options/s_option.h"
#include "reactions/kinematics/fragment_velocity.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr int kFirstAbrasionFissionMechanism = 4;
constexpr double kSmallestAcceptedSum_mb = 1e-10;

bool isAbrasionFission(int mechanism) { return mechanism >= 4 && mechanism <= 6; }

// The entry at index of an array of optional entries; null when absent or outside the array.
template <class Entries> auto slot(Entries& entries, int index) -> decltype(&*entries[0])
{
    if (index < 0 || index >= static_cast<int>(entries.size()) || !entries[static_cast<std::size_t>(index)])
        return nullptr;
    return &*entries[static_cast<std::size_t>(index)];
}

} // namespace

AF_FissileRegion::AF_FissileRegion(const ReactionPartners& partners)
    : m_regions{AF_FissileNucleus(0, partners.beam), AF_FissileNucleus(1, partners.beam),
                AF_FissileNucleus(2, partners.beam)}
{
    m_currentBeam.Capture(partners);
}

bool AF_FissileRegion::Update(int mode, const ReactionPartners& partners)
{
    if (m_currentBeam.IsCurrent(partners))
        return true;
    if (mode == 1)
        Rebuild(partners);
    return false;
}

void AF_FissileRegion::Rebuild(const ReactionPartners& partners)
{
    Load(nullptr);
    m_currentBeam.Capture(partners);
    for (int i = 0; i < kRegions; ++i)
        m_regions[static_cast<std::size_t>(i)].SetRegionDefaults(i, partners.beam);
    ClearCalculated();
}

void AF_FissileRegion::Load(const s_option* options)
{
    m_savedBeam.Assign(m_currentBeam);
    if (options) {
        m_regionMask = options->AbrasionFission_HML;
        m_subMechanism = std::clamp(options->Mechanism_Reaction - kFirstAbrasionFissionMechanism, 0, 2);
        m_loadedMechanism = options->Mechanism_Reaction;
    }
    for (int i = 0; i < kRegions; ++i)
        m_saved[static_cast<std::size_t>(i)] = m_regions[static_cast<std::size_t>(i)];
}

s_option AF_FissileRegion::RestoredOptions(s_option options) const
{
    if (!m_saved[0])
        return options;
    options.AbrasionFission_HML = m_regionMask;
    // A mechanism that was not abrasion-fission when the copies were made stays what it was.
    options.Mechanism_Reaction = m_loadedMechanism < 0 || isAbrasionFission(m_loadedMechanism)
                                     ? m_subMechanism + kFirstAbrasionFissionMechanism
                                     : m_loadedMechanism;
    return options;
}

void AF_FissileRegion::Restore()
{
    if (!m_saved[0])
        return;
    ClearCalculated();
    m_currentBeam.Assign(m_savedBeam);
    for (int i = 0; i < kRegions; ++i) {
        AF_FissileNucleus& region = m_regions[static_cast<std::size_t>(i)];
        region.Assign(slot(m_saved, i));
        region.ClearDefault();
    }
}

void AF_FissileRegion::CaptureBeamState(const ReactionPartners& partners) { m_currentBeam.Capture(partners); }

void AF_FissileRegion::Accept(int index)
{
    if (index == 1 || index == 2) {
        AF_FissileNucleus& region = m_regions[static_cast<std::size_t>(index)];
        if (const AF_FissileNucleus* entry = slot(m_calculated, index)) {
            // No prefragment fissions in this region: none of it, and no placeholder nucleus to fission.
            if (IsEmptyEntry(*entry))
                region.SetValues(0.0, region.GetExcitationEnergy(), region.GetRegionValue());
            else
                region.Assign(entry);
        }
        return;
    }
    const AF_FissileNucleus* abrasion = slot(m_calculated, 0);
    const AF_FissileNucleus* electromagnetic = slot(m_calculated, kElectromagneticEntry);
    if (!abrasion || !electromagnetic)
        return;
    const double a = abrasion->GetCrossSection(), e = electromagnetic->GetCrossSection();
    const double sum = a + e;
    if (!(sum >= kSmallestAcceptedSum_mb)) {
        // Nothing fissions at low excitation, by abrasion or by the electromagnetic excitation: none of
        // it, as for an empty middle or high entry. The defaults or an earlier choice would otherwise go on
        // fissioning a nucleus the estimate did not make (300 mb of 164Ho in a 165Ho beam).
        AF_FissileNucleus& low = m_regions[0];
        low.SetValues(0.0, low.GetExcitationEnergy(), low.GetRegionValue());
        return;
    }
    const double Ea = abrasion->GetExcitationEnergy(), Ee = electromagnetic->GetExcitationEnergy();
    const double excitation = (a * Ea + e * Ee) / sum;
    // The width of the two populations together: their own variances and the spread of their means. The
    // region fissions across this width, so the narrower entry alone would drop the other's share of it.
    const double wa = abrasion->GetRegionValue(), we = electromagnetic->GetRegionValue();
    const double variance = (a * (wa * wa + (Ea - excitation) * (Ea - excitation))
                             + e * (we * we + (Ee - excitation) * (Ee - excitation))) / sum;
    const AF_FissileNucleus& larger = a >= e ? *abrasion : *electromagnetic;
    m_regions[0].Set(larger, sum, excitation, std::sqrt(std::max(0.0, variance)));
}

bool AF_FissileRegion::AnyDefault() const
{
    return std::any_of(m_regions.begin(), m_regions.end(), [](const auto& r) { return r.IsDefault(); });
}

void AF_FissileRegion::ClearDefaults()
{
    for (AF_FissileNucleus& region : m_regions)
        region.ClearDefault();
}

double AF_FissileRegion::PrefragmentEnergy(const FragmentModels& models, int index, double energy_MeVu) const
{
    const AF_FissileNucleus* region = GetRegion(index);
    if (!region)
        return energy_MeVu;
    const double ratio = VelocityRatioDJM(models, m_currentBeam.GetProjectile(), *region, energy_MeVu);
    return EnergyWithVelocityFactor(energy_MeVu, ratio);
}

const AF_FissileNucleus* AF_FissileRegion::GetRegion(int index) const
{
    return index >= 0 && index < kRegions ? &m_regions[static_cast<std::size_t>(index)] : nullptr;
}

AF_FissileNucleus* AF_FissileRegion::Region(int index)
{
    return index >= 0 && index < kRegions ? &m_regions[static_cast<std::size_t>(index)] : nullptr;
}

const AF_FissileNucleus* AF_FissileRegion::GetSaved(int index) const { return slot(m_saved, index); }

const AF_FissileNucleus* AF_FissileRegion::GetCalculated(int index) const { return slot(m_calculated, index); }

const distribution2* AF_FissileRegion::GetDistribution(int index) const { return slot(m_distributions, index); }

void AF_FissileRegion::SetCalculated(int index, const AF_FissileNucleus& entry, const distribution2* excitation)
{
    if (index < 0 || index >= kCalculated)
        return;
    const auto i = static_cast<std::size_t>(index);
    m_calculated[i] = entry;
    if (excitation)
        m_distributions[i] = *excitation;
    else
        m_distributions[i].reset();
}

void AF_FissileRegion::ClearCalculated()
{
    for (auto& entry : m_calculated)
        entry.reset();
    for (auto& excitation : m_distributions)
        excitation.reset();
}

} // namespace zefo
