#pragma once
// What the global sections of a document bind to: the contexts that hold the values, the texts the writer
// renews on every save, and the program-lifetime objects that no context holds yet. The schema builder
// binds to exactly these, so a schema can be built over a fresh state as well as over the session's.
#include "session/DocumentTexts.h"
#include "session/window_flags.h"
#include "settings/schema_targets.h"

#include <array>
#include <string>

namespace zefo {

class BEAM;
class o_gate;
struct NuclearData;
struct CalculationState;
struct LineSetup;
struct Options;

struct DocumentBindings {
    // Options: option records, program option values, paths, the names of the current configuration and
    // option file. LineSetup: the projectile, the setting fragment, the line (its two permanent blocks and
    // the beam it transports, "BX".."BD" and "ShapeX".."ShapeD"), the beam of the optics views
    // ("OptBeam_X".."OptBeam_D") and the energy calibration ([plot] "TKE_calibration"). NuclearData: the
    // user cross-section file and the mass-table choice. CalculationState: the gamma detector, the
    // abrasion-fission regions ([abrasion_fission] "LowEx_nucleus" .. "H_CS_Ex", once the start-up made
    // them). WindowFlags: the corners of the previous area calculation ([previous] "Lowerst", "Highest").
    Options& options;
    LineSetup& lineSetup;
    NuclearData& nuclear;
    CalculationState& calculation;
    WindowFlags& windows;
    DocumentTexts& texts;

    // Objects of the whole run that the session holds once they exist; each is not owned. An entry whose
    // object is missing is left unbound: it writes no line and its value is ignored when read.
    BEAM* beamOffset = nullptr;           // "ShiftX", "AngleX", "ShiftY", "AngleY" (elements 0..3)
    std::array<o_gate, 4>* monteCarloGates = nullptr;        // "G1_gate".."G4_gate"
    std::array<GateComponentTarget, 4> gateComponents{};     // "G1_component".."G4_component"
};

} // namespace zefo
