#pragma once
// What the fusion mechanism dialog asks of its entrance channel, behind one interface so that the dialog
// can be driven by a reaction with known radii, barriers and limits: the reaction recomputed with new
// [Fusion] settings, its values for the plots and the report, the first decay step of its compound nucleus
// and the two Bass runs of the Bass plot. ReactionNewSource answers it with a ReactionNew.
#include "dialogs/mechanism/FusionDetailsLines.h"
#include "dialogs/mechanism/fusion_plots.h"
#include "reactions/evaporation/decay_widths.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace zefo {

class Celement;
class ReactionNew;
struct Options;
struct s_option;

class FusionReactionSource {
public:
    virtual ~FusionReactionSource() = default;
    // The fusion quantities again after the [Fusion] settings changed.
    virtual void Recompute(const Options& options) = 0;
    // The plots' view; its L critical is the reaction's (the dialog keeps its own copy).
    virtual FusionPlotReaction PlotReaction() const = 0;
    // The report's reaction values (the dialog adds its texts, L(Bfis=0) and L direct (AA)).
    virtual FusionDetailsReaction DetailsReaction() const = 0;
    // The first decay step of the compound nucleus at its excitation energy and angular momentum L.
    virtual FirstStepDecayRecord Decay(int L) = 0;
    // Bass model at E_CM: classical, then quantum-mechanical.
    virtual std::pair<FusionBassRun, FusionBassRun> BassRuns(const s_option& option) = 0;
    virtual int CompoundZ() const = 0;
    // "%s(%.1f MeV/u) + %s -> %s* (Ex=%.1fMeV)".
    virtual std::string ReactionText() const = 0;
};

// A ReactionNew (owned); the decay settings are asked for each first-step grid (the evaporation dialog
// may change them meanwhile).
class ReactionNewSource : public FusionReactionSource {
public:
    ReactionNewSource(std::unique_ptr<ReactionNew> reaction, std::function<DecayWidthSettings()> decay);
    ~ReactionNewSource() override;
    void Recompute(const Options& options) override;
    FusionPlotReaction PlotReaction() const override;
    FusionDetailsReaction DetailsReaction() const override;
    FirstStepDecayRecord Decay(int L) override;
    std::pair<FusionBassRun, FusionBassRun> BassRuns(const s_option& option) override;
    int CompoundZ() const override;
    std::string ReactionText() const override;
    ReactionNew& reaction() { return *m_reaction; }

private:
    std::unique_ptr<ReactionNew> m_reaction;
    std::function<DecayWidthSettings()> m_decaySettings;
    DecayWidthSettings m_decay;
    bool m_haveDecay = false;
};

} // namespace zefo
