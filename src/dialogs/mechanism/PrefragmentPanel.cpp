#include "dialogs/mechanism/PrefragmentPanel.h"

#include "nucdata/ReactionPartners.h"
#include "options/Options.h"
#include "reactions/prefragment/EvaporationSettingsGuard.h"
#include "reactions/prefragment/Fireball.h"
#include "reactions/prefragment/prefragment_search.h"

#include <algorithm>

namespace zefo {

namespace {

// The search needs the neutron, proton and alpha channels whatever the user switched off.
constexpr int kSearchChannels[] = {kChannel1n, kChannel1p, kChannelAlpha};

std::string nameOf(const std::optional<SCelement>& nucleus) { return nucleus ? nucleus->Name(0) : std::string(); }

} // namespace

SearchMethodGuard::SearchMethodGuard(Options& options)
    : m_options(options), m_saved(options.values.Evaporation_MethodSearchApf)
{
}

SearchMethodGuard::~SearchMethodGuard() { m_options.values.Evaporation_MethodSearchApf = m_saved; }

PrefragmentPanelValues RefreshPrefragmentPanel(Options& options, Fireball& fireball,
                                               const ReactionPartners& partners, const Celement& nucleus,
                                               const std::function<double(int Z, int A)>& crossSection)
{
    PrefragmentPanelValues values;
    values.crossSection_mb = crossSection ? crossSection(nucleus.GetZ(), nucleus.GetA()) : 0.0;
    const bool reaction = fireball.ensureCurrent(partners);

    SearchMethodGuard method(options);
    EvaporationSettingsGuard channels(options.values);
    for (const int k : kSearchChannels)
        channels.forceChannel(k, true);
    double chosenMass = nucleus.GetA();
    for (int m = 0; m < 2; ++m) {
        options.values.Evaporation_MethodSearchApf = m;
        PrefragmentColumn& column = values.columns[static_cast<std::size_t>(m)];
        if (reaction) {
            const PrefragmentSearchResult found =
                BuildDecayDaughters(PrefragmentSearchSettingsFrom(options), fireball, nucleus);
            column.mass = found.A;
            column.probability = found.pathProbability;
            column.correctedProbability = found.weightedProbability;
            column.last = nameOf(fireball.foundPrefragment());
            column.previous = nameOf(fireball.previousNucleus());
            column.excitation_MeV = fireball.PrefragmentExcitation(static_cast<int>(found.A), false, false, false, true);
        } else {
            column.mass = nucleus.GetA();
            column.last = column.previous = nucleus.Name(0);
        }
        if (m == (method.saved() != 0 ? 1 : 0))
            chosenMass = column.mass;
    }
    values.massEstimate = std::min(static_cast<double>(nucleus.GetA()), chosenMass);
    if (reaction)
        values.excitation_MeV = fireball.PrefragmentExcitation(nucleus.GetA(), false, false, false, true);
    return values;
}

} // namespace zefo
