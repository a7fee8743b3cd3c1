#pragma once
// The prefragment of an observed fragment: the nucleus before evaporation, estimated by walking back from
// the fragment. Each step adds the particle one evaporation step would have carried off and sums what the
// emissions cost (separation energy, Coulomb barrier and twice the temperature) until that reaches the
// excitation energy the geometric abrasion model gives a prefragment of the mass reached. The crossing,
// interpolated between the last two steps, is the prefragment mass, a real number. The fragment velocity
// and momentum-width models use it.
//
// Two walks: one nucleon per step, or a channel search that takes the evaporation channel of the largest
// weight (production cross section of the mother times its branching ratio into the channel). The nucleon
// walk adds the particle the mother would rather have evaporated: a neutron while the nucleus has more
// neutrons, relative to the projectile's N/Z, than protons, else a proton.
//
// The walk is bounded by the projectile's mass and does not poll the break key: a user break stays with
// the calculation around the search.
#include "nucdata/Celement.h"
#include "reactions/evaporation/decay_widths.h"

namespace zefo {

// The decay channels the search forces on whatever the evaporation settings say.
inline constexpr int kPrefragmentSearchForcedChannels[] = {kChannel1n, kChannel1p, kChannelAlpha};

class Fireball;
struct NuclearData;
struct Options;

struct PrefragmentSearchSettings {
    int method = 0;              // [Evaporation] "MethodSearchApf": 0 one nucleon per step, else channels
    DecayWidthSettings decay;    // the search switches 1n, 1p and alpha on whatever these say
};

PrefragmentSearchSettings PrefragmentSearchSettingsFrom(const Options& options);

struct PrefragmentSearchResult {
    double A = 0.0;                      // the prefragment's mass number
    Celement prefragment;                // the nucleus of the walk nearest to A
    double pathProbability = 1.0;        // P: product of the branching ratios along the path
    double weightedProbability = 1.0;    // Q: P weighted by the channel competition
    double crossSection_mb = 0.0;        // EPAX 2.15 cross section along the path at A, mb
    double weightedCrossSection_mb = 0.0;   // that cross section times Q, mb
};

// The search on the reaction the fireball describes (its projectile and target material; see
// Fireball::ensureCurrent). Uses and fills the fireball's two search nuclei and keeps P and Q in it.
// Without a reaction in the fireball the fragment is its own prefragment. The nuclei's masses and barriers
// from data with the settings of options.
PrefragmentSearchResult BuildDecayDaughters(const Options& options, NuclearData& data,
                                            const PrefragmentSearchSettings& settings, Fireball& fireball,
                                            const Celement& fragment);

} // namespace zefo
