/*
 * Fills the cluster radioactivity dialog from one call of ClusterEmissionHalfLife, whose result
 * stays in m_split for Split(). The residue, energy and half-life cells are read from that struct,
 * so an invalid split shows "wrong" as the residue and blanks as energies.
 */
#include "radioactivity/ClusterDecayCells.h"

#include "base/number_text.h"
#include "nucdata/Celement.h"

namespace zefo {

namespace {

// Mass number and symbol without the blanks that align them in tables.
std::string trimmedNucleusName(const Celement& nucleus)
{
    std::string name = nucleus.Name();
    const auto first = name.find_first_not_of(' ');
    const auto last = name.find_last_not_of(' ');
    // A name of blanks only gives an empty string, since there is no first character to cut from.
    return first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
}

} // namespace

void ClusterDecayCells::Recalculate(const s_option& option, const NuclearData& data, const Celement& parent,
                                    const Celement& cluster, double Estar_MeV)
{
    using namespace clustercell;
    set(decaycell::kMassLabel, MassModelLabel(data));
    m_split = ClusterEmissionHalfLife(data, option, parent, cluster, Estar_MeV);
    set(kCluster, trimmedNucleusName(cluster));
    const Celement residue(m_split.residueZ, m_split.residueN, m_split.residueZ, 0);
    set(kResidue, m_split.valid ? trimmedNucleusName(residue) : "wrong");
    set(kQ, m_split.valid ? StringPrintf("%.2f", m_split.Q_MeV) : " ");
    set(kQminusCB, m_split.valid ? StringPrintf("%.2f", m_split.Q_MeV - m_split.CB_MeV) : " ");
    // Visibility follows the state, while the text also needs a half-life.
    show(kLogHalfLife, m_split.valid && m_split.state == DecayEnergy::Open);
    set(kLogHalfLife, m_split.hasHalfLife() ? StringPrintf("%.2f", m_split.log10HalfLife_s) : " ");
    showState(m_split.state);
}

} // namespace zefo
