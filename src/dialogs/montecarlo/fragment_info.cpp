#include "dialogs/montecarlo/fragment_info.h"

#include "base/number_text.h"
#include "beamline/MatrixKinem.h"
#include "dialogs/montecarlo/conjugate_kinematics.h"
#include "reactions/fission/FissileNucleus.h"

namespace zefo {

FragmentInfoTexts FragmentInfo(const MatrixKinem& matrix, const Celement& projectile)
{
    FragmentInfoTexts info;
    auto& t = info.texts;
    const FissileNucleus* fissile = matrix.GetCompound();
    const Celement& source = fissile ? static_cast<const Celement&>(*fissile) : projectile;
    t[FragmentInfoTexts::kFissileCaption] = fissile ? "Fissile nucleus" : "Projectile";
    t[FragmentInfoTexts::kEnergyCaption] = fissile ? "Fissile nucleus energy =" : "Projectile energy =";
    t[FragmentInfoTexts::kFissile] = source.Name(0);
    t[FragmentInfoTexts::kEnergy] = StringPrintf("%.1f", matrix.GetReferenceEnergy());
    t[FragmentInfoTexts::kFragment] = matrix.PrimaryFragment().Name(0);
    t[FragmentInfoTexts::kResidual] = matrix.Partner().Name(0);
    t[FragmentInfoTexts::kFinal] = matrix.FinalFragment().Name(0);
    t[FragmentInfoTexts::kFissileExcitation] = StringPrintf("%.1f", matrix.GetExcitation());
    t[FragmentInfoTexts::kFragmentExcitation] = StringPrintf("%.1f", matrix.GetE1());
    t[FragmentInfoTexts::kResidualExcitation] = StringPrintf("%.1f", matrix.GetE2());
    t[FragmentInfoTexts::kCrossSection] = StringPrintf("%.1e", matrix.GetCrossSection());
    t[FragmentInfoTexts::kThetaMax] = StringPrintf("%.1f", matrix.GetThetaMax());
    // The Monte Carlo dialog fills its matrix for the summary alone (mode 2): the fragment's energy range is
    // that summary's, not the one of a full matrix fill (mode 0), which this matrix never gets.
    const s_kinem_summary& summary = matrix.Summary(kConjugateFillMode);
    t[FragmentInfoTexts::kEnergyMax] = StringPrintf("%.1f", summary.maxEnergy);
    t[FragmentInfoTexts::kEnergyMin] = StringPrintf("%.1f", summary.minEnergy);
    info.noCrossSection = matrix.GetCrossSection() < 1e-80;
    return info;
}

} // namespace zefo
