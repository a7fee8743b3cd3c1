#pragma once
// What the Monte Carlo dialog decides without Qt: the quantity kind of each axis from its radio and its
// velocity or ion-parameter choice, the energy-deposition and envelope flags, which controls of an axis
// group are enabled or shown, the two text lines of a gate, the lists of blocks the block boxes offer, and
// the check of the settings before a run. The choices live in the program's Monte Carlo memory, so the next
// dialog starts with them.
#include "dialogs/montecarlo/mc_plot_texts.h"
#include "montecarlo/TransPlot_component.h"
#include "montecarlo/o_gate.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace zefo {

class BLOCK;
class BeamLine;
struct LineSetup;
struct MonteCarloDialogMemory;

inline constexpr int kMcRadioCount = 20;           // quantity radios per axis
inline constexpr int kMcVelocityRadio = 18;        // the radio of the velocity box
inline constexpr int kMcIonParameterRadio = 19;    // the radio of the ion-parameter box
inline constexpr const char* kMcCheckSettingsCaption = "Check settings!";

// The entries of the velocity box (kinds 18..22) and of the ion-parameter box (kinds 23..31).
const std::array<const char*, 5>& McVelocityChoices();
const std::array<const char*, 9>& McIonParameterChoices();

// The caption of quantity radio index 0..19: "Envelope" and "Energy Deposition" for 14 and 15, "Velocity"
// and "Ion parameters" for the two box radios, else the quantity's title.
const char* McRadioCaption(int radioIndex);
// The kind of a radio index 0..19: the index itself up to 17, 18 + velocity for 18, 23 + ion for 19.
int McQuantityKind(int radioIndex, int velocityChoice, int ionChoice);
// The radio of a kind and the choice of its box (the other choice is left at fallback).
struct McQuantityRadio {
    int index = 0;
    int velocity = 0;
    int ion = 0;
};
McQuantityRadio McRadioOfKind(int kind, int fallbackVelocity = 0, int fallbackIon = 0);

// The block caption of an axis or a gate: "Into block" for losses in a block, else "After BLOCK".
inline constexpr const char* kMcIntoBlock = "Into block";
inline constexpr const char* kMcAfterBlock = "After BLOCK";

// What one axis group of the dialog shows.
struct McAxisView {
    const char* caption = kMcAfterBlock;
    bool captionShown = true;
    bool blockEnabled = true;       // the block box and the "as" button
    bool startStopEnabled = false;  // START box (and STOP, see stopEnabled)
    bool stopEnabled = false;
    bool rfShown = false;
    bool velocityEnabled = false;
    bool ionEnabled = false;
};

class McDialogModel {
public:
    static constexpr int kX = 0, kY = 1;

    explicit McDialogModel(MonteCarloDialogMemory& memory);   // not owned

    int RadioIndex(int axis) const;
    int VelocityChoice(int axis) const;
    int IonChoice(int axis) const;
    int Kind(int axis) const;
    // A radio of the axis was checked; a velocity or ion-parameter choice was made.
    void ChooseQuantity(int axis, int radioIndex);
    void ChooseVelocity(int axis, int choice);
    void ChooseIonParameter(int axis, int choice);

    // X deposition when X is 15, else Y deposition when Y is 15; the same for the envelope (14).
    McAxisFlags Flags() const;
    // The axis's block box follows the other one's (and is disabled) while the other has a flag.
    bool FollowsOther(int axis) const;
    // "MC calculation to file" is offered only without a deposition or envelope axis.
    bool ToFileShown() const;
    // The controls of an axis; rfChecked: its "Cyclotron RF-signal" box is checked.
    McAxisView View(int axis, bool rfChecked) const;

private:
    MonteCarloDialogMemory& m_memory;
};

// The controls of the gate dialog for the copy's mode and kind.
struct McGateView {
    bool controlsEnabled = false;   // quantity radios, block boxes, RF box and the two cells
    bool velocityEnabled = false;
    bool ionEnabled = false;
    const char* caption = kMcAfterBlock;
    bool captionShown = true;
    bool blockEnabled = false;
    bool startStopEnabled = false;
    bool stopEnabled = false;
    bool rfShown = false;
};
McGateView McGateViewOf(int mode, int kind, bool rfChecked);

// The two lines that describe a gate in the Monte Carlo and rays-generator dialogs. The gate is repaired
// first (o_gate::Normalize) when a line set-up is given.
struct McGateLines {
    std::string first;           // "no gate", or the condition and the window
    std::string second;          // the quantity and where it is taken
    bool firstEnabled = false;   // the gate is set
    bool secondEnabled = false;  // the gate is in use
    bool secondShown = false;    // the gate has a condition
};
McGateLines McGateTexts(o_gate& gate, const LineSetup* setup);

// The blocks the block boxes list: from the stripper on, enabled and no fitting constraints, up to and
// including the first Faraday cup.
std::vector<BLOCK*> McPlotBlocks(const BeamLine& line);
// The matter blocks among them.
std::vector<BLOCK*> McMatterBlocks(const BeamLine& line);
// The block of place n counted from the stripper as 1 over every block that is not a fitting constraint,
// enabled or not; the last such block when the line is shorter.
BLOCK* McInitialBlock(const BeamLine& line, int n);
// The entry of the list that shows the block: the block itself, else the first listed block after it,
// else the last entry (0 for an empty list).
int McListIndexAtOrAfter(const std::vector<BLOCK*>& list, const BLOCK* block);

// The check of the two axes before a run: the first refusal's text (caption kMcCheckSettingsCaption), or
// nothing when the run may go on.
std::optional<std::string> McCheckSettings(const TransPlot_component& x, const TransPlot_component& y,
                                           const McAxisFlags& flags, const BLOCK* stripper);

} // namespace zefo
