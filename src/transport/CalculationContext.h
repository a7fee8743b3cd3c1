#pragma once
// The five contexts one calculation works with, by reference. An entry point (a main-window command, a
// dialog's OK, a scan, the batch run, a benchmark or a test) builds one, from the session or from contexts
// of its own, and passes it down; nothing below reads a program-wide accessor. A calculation on another
// thread gets a context of its own, with its own caches and state, and so shares nothing with this one.
namespace zefo {

class BeamLine;
class Celement;
struct CalculationState;
struct LineSetup;
struct NuclearData;
struct NumericServices;
struct Options;

struct CalculationContext {
    // The five contexts; the run's production mechanism and secondary-reaction switch are the options'.
    CalculationContext(const Options& options, NumericServices& numerics, NuclearData& nuclear,
                       LineSetup& setup,
                       CalculationState& state);

    // What the calculation reads and never writes: the options (the run's own choices below stand beside
    // them); the numeric services, the nuclear data and its caches, the line set-up and the state of the
    // run, which it works in.
    const Options& options;
    NumericServices& numerics;
    NuclearData& nuclear;
    LineSetup& setup;          // the line, beam, setting fragment, result columns, fusion compound
    CalculationState& state;

    // The production mechanism of the calculation (0..11) and its secondary-reaction switch ([SecReactions]
    // "SecondaryReactions"): the options' [Mechanism] "Reaction" and switch unless a run names others, as
    // the variants of an abrasion-fission group do.
    int mechanism = 0;
    int secondaryReactions = 0;

    // The same contexts for another production mechanism (and secondary-reaction switch).
    CalculationContext WithMechanism(int otherMechanism) const;
    CalculationContext WithMechanism(int otherMechanism, int otherSecondaryReactions) const;

    // The beam line of the set-up (it must have one: InitPhysicsTables or a document made it).
    BeamLine& line() const;
    // The primary beam of the set-up, null before the start-up made one: what the beam tests of the
    // fragments (Creglage::IsBeam) compare with.
    const Celement* beam() const;
};

} // namespace zefo
