#pragma once
// What the line is set up for: the beam line with its permanent target and stripper, the primary beam, the
// fragment the line is set for, the layout of the result columns and the fusion system of the beam with
// the target. The session holds one; a block reaches it through its line.
#include "beamline/Calibration.h"
#include "numerics/BEAM.h"
#include "numerics/OPTICAL_MATRIX.h"

#include <memory>

namespace zefo {

class BeamLine;
class CalcBlock;
class C_fusion_compound;
class Cproj;
class Creglage;
struct NuclearData;
struct Options;
struct s_option;

struct LineSetup {
    static constexpr const char* kContextName = "line set-up context";

    LineSetup();
    ~LineSetup();
    LineSetup(const LineSetup&) = delete;
    LineSetup& operator=(const LineSetup&) = delete;

    // The primary beam (48Ca, 140 MeV/u, 1 pnA after InitPhysicsTables) and the fragment the line is set
    // for. Null until InitPhysicsTables has run.
    std::unique_ptr<Cproj> projectile;
    std::unique_ptr<Creglage> settingFragment;
    // The second current fragment of the start-up (the first is the setting fragment).
    std::unique_ptr<Creglage> secondFragment;

    // The beam of the optics views (the line transports its own beam, BeamLine::Optics().beam), the beam's
    // offset from the spectrometer axis (position and angle in x and y, elements 0..3; zero at start), the
    // program's optical matrix and the energy calibration "MeV".
    BEAM opticsBeam;
    BEAM beamOffset;
    OPTICAL_MATRIX globalMatrix;
    Calibration energyCalibration{"MeV"};

    // Cleared when a target, stripper or material dialog opens and set by its OK: the windows that ask the
    // main window for the target or stripper dialog read it afterwards to know whether the line changed.
    bool MaterialDialogConfirmedFlag = false;

    // The generation of the line (BeamLine::Generation), kept here so that it outlives a replaced line.
    unsigned long long lineGeneration = 0;

    // Set when the compound nucleus of the fusion mechanisms must be checked against the beam, target and
    // stripper again (the set-up panel's next refresh does it).
    bool CompoundCheckPending = true;
    // Set while the beam-line editor or the fast optics-settings dialog is open (the set-up panel then
    // leaves its block panels alone), and for good once one of them changed the line.
    bool LineEditorOpen = false;
    bool LineEditedInEditor = false;

    // The options the line is calculated with (not owned; the session binds its own): a block reads the
    // settings it works under through its line (BeamLine::CalculationOptions).
    const Options* options = nullptr;
    // The option record of those options, null when none are bound: the record the line's fragments
    // (Creglage) follow.
    const s_option* OptionRecord() const;
    // The nuclear data the line is calculated with (not owned; the session binds its own): the energy losses
    // of the momenta along the line (BLOCK::CentralMomentum) take their range tables from here.
    NuclearData* nuclear = nullptr;

    // The result-column layout of the line.
    std::unique_ptr<CalcBlock> calcBlock;

    // Fusion of the beam with the target's main element; made by InitPhysicsTables, re-set when the beam or
    // the target changes.
    std::unique_ptr<C_fusion_compound> fusion;

    // The beam line with its permanent target and stripper blocks (beamline/BeamLine.h). Last member: its
    // blocks go first when the set-up ends.
    std::unique_ptr<BeamLine> line;
};

} // namespace zefo
