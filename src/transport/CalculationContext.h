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
    Options& options;
    NumericServices& numerics;
    NuclearData& nuclear;
    LineSetup& setup;          // the line, beam, setting fragment, result columns, fusion compound
    CalculationState& state;

    // The beam line of the set-up (it must have one: InitPhysicsTables or a document made it).
    BeamLine& line() const;
    // The primary beam of the set-up, null before the start-up made one: what the beam tests of the
    // fragments (Creglage::IsBeam) compare with.
    const Celement* beam() const;
};

} // namespace zefo
