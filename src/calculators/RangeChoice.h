#pragma once
// "Choose a range to calculate": the question asked before a calculation that works through a chain of
// nuclei (the evaporation run of abrasion-ablation or fusion residues, the secondary reactions in the
// target): all nuclei down to hydrogen, or down to a chosen Z. Because it comes up inside long runs over
// many nuclei, the question answers itself with "All nuclei" after a while, at once in an unattended run
// or a sweep that has been answered, and turns a cancel into a break request for the running loop.
//
// The run values it reads and writes belong to the calculation commands and the reaction models:
// - runState, the range question's mode (CalculationState::abrasionRange.callerMode): 0 no multi-nucleus
//   run, 1 an area or all-nuclei run, 2 a sweep that asks once, 3 a sweep that has been answered;
// - breakRequest (CalculationState::StopFlag): the running loop asks "Cancel?" after the current nucleus;
// - unattended (ReactionCaches::batchMode) and the remembered lowest Z (ReactionCaches::batchLastZ);
// - whether the user cross-section values dialog is open (it then owns typed cross sections).
//
// The evaporation question also takes a cross section typed by hand instead of a calculation.
#include "nucdata/Celement.h"

#include <optional>
#include <string>

namespace zefo {

class CSfile;
struct Options;

// The run values, none owned; they outlive the question.
struct RangeRunValues {
    int& runState;
    bool& breakRequest;
    bool unattended = false;
    int& rememberedLowestZ;
    bool crossSectionValuesOpen = false;
};

class RangeChoice {
public:
    static constexpr int kModeAllNuclei = 0, kModeDownToZ = 1, kModeLeftMostIsotope = 2;
    static constexpr int kPeriod_ms = 5000, kUnattendedPeriod_ms = 1;
    static constexpr int kZTextLimit = 11;
    static constexpr int kKindTypedCrossSection = -1;   // the caller's kind after a typed cross section

    // projectileZ, projectileN: the beam's (the upper bound of a lowest Z).
    RangeChoice(RangeRunValues values, int projectileZ, int projectileN);

    // The evaporation question's set-up: the lowest Z proposed for the nucleus, from the remembered one
    // (lowered to the nucleus's Z; out of 1..projectile Z it falls back to the smaller of the current
    // fragment's and the nucleus's Z). The remembered lowest Z takes it.
    int ProposeLowestZ(int nucleusZ, int currentFragmentZ);
    // The secondary-reaction question's set-up: Z and N each the smaller of the limit's and the projectile's.
    void ProposeLimit(const Celement& limit);
    int ProposedZ() const { return m_proposedZ; }
    int ProposedN() const { return m_proposedN; }

    // The timer period: 1 ms in an unattended run, else 5 s.
    int TimerPeriod_ms() const { return m_values.unattended ? kUnattendedPeriod_ms : kPeriod_ms; }
    // The secondary-reaction question answers itself at once outside a sweep that still asks (run
    // state 0 or 3).
    bool AcceptsAtOnce() const { return m_values.runState == 0 || m_values.runState == 3; }
    bool BreakRequested() const { return m_values.breakRequest; }
    bool TypedInputAllowed() const { return !m_values.crossSectionValuesOpen; }

    // "Calculate" of the evaporation question: mode 0 gives 1; otherwise the Z text (its first 11
    // characters, truncated to an integer) within 1..projectile Z, which is remembered. A refused Z shows
    // "Illegal value has been input!" ("Error!") and gives none. Accepting ends a sweep's asking (2 -> 3).
    std::optional<int> CalculateLowestZ(int mode, const std::string& zText);
    // The same for the secondary reactions: the limit nucleus (Z, N): mode 0 (1, 0), mode 1 (Z, proposed
    // N), mode 2 (Z, 0), charge state Z.
    std::optional<Celement> CalculateLimit(int mode, const std::string& zText);

    // "Input  value": the typed cross section (mb) of the nucleus for the current mechanism. Above 0 it is
    // stored in the user file, the typed source of cross sections is chosen, the running loop is asked to
    // break and a sweep stops asking (2 -> 0); true. Otherwise the box "Cross section\n\rinput value\n\ris
    // invalid" ("Attention!") and false.
    bool InputCrossSection(const std::string& text, const Celement& nucleus, Options& options, CSfile& file);

    // "Cancel": the running loop is asked to break, a sweep stops asking (2 -> 0).
    void Cancel();

private:
    std::optional<int> readZ(const std::string& zText) const;
    void answered();

    RangeRunValues m_values;
    int m_projectileZ;
    int m_projectileN;
    int m_proposedZ = 1;
    int m_proposedN = 0;
};

} // namespace zefo
