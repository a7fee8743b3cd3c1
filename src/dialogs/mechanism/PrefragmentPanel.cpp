#include "dialogs/mechanism/PrefragmentPanel.h"

#include "nucdata/ReactionPartners.h"
#include "options/Options.h"
#include "reactions/prefragment/Fireball.h"
#include "reactions/prefragment/prefragment_in_force.h"
#include "reactions/prefragment/prefragment_search.h"

#include <algorithm>

namespace zefo {

namespace {

std::string nameOf(const std::optional<SCelement>& nucleus) { return nucleus ? nucleus->Name(0) : std::string(); }

} // namespace

PrefragmentPanelValues RefreshPrefragmentPanel(const Options& options, Fireball& fireball,
                                               const ReactionPartners& partners, const Celement& nucleus,
                                               const std::function<double(int Z, int A)>& crossSection)
{
    PrefragmentPanelValues values;
    values.crossSection_mb = crossSection ? crossSection(nucleus.GetZ(), nucleus.GetA()) : 0.0;
    const bool reaction = fireball.ensureCurrent(partners);

    // The search switches on the channels it needs (1n, 1p, alpha) in its own copy of the settings.
    PrefragmentSearchSettings settings = PrefragmentSearchSettingsFrom(options);
    const int methodInForce = settings.method != 0 ? 1 : 0;
    double chosenMass = nucleus.GetA();
    for (int m = 0; m < 2; ++m) {
        settings.method = m;
        PrefragmentColumn& column = values.columns[static_cast<std::size_t>(m)];
        if (reaction) {
            const PrefragmentSearchResult found = BuildDecayDaughters(settings, fireball, nucleus);
            column.mass = found.A;
            column.probability = found.pathProbability;
            column.correctedProbability = found.weightedProbability;
            column.last = nameOf(fireball.foundPrefragment());
            column.previous = nameOf(fireball.previousNucleus());
            column.excitation_MeV = fireball.PrefragmentExcitation(static_cast<int>(found.A), false, false, true);
        } else {
            column.mass = nucleus.GetA();
            column.last = column.previous = nucleus.Name(0);
        }
        if (m == methodInForce)
            chosenMass = column.mass;
    }
    values.massEstimate = std::min(static_cast<double>(nucleus.GetA()), chosenMass);
    if (reaction)
        values.excitation_MeV = fireball.PrefragmentExcitation(nucleus.GetA(), false, false, true);
    return values;
}

} // namespace zefo
