#pragma once
// The named forms of the beam line that read the contexts installed on this thread (the session's, or a
// test's) and forward to their explicit forms, which take the contexts as arguments. Only entry points above
// the calculation and tests call them; the layer check keeps this header out of every file below the session
// but the wrapper files.
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/block_trajectory.h"
#include "beamline/line_charge_states.h"
#include "beamline/line_positions.h"
#include "beamline/line_sweeps.h"
#include "beamline/loss_counters.h"
#include "beamline/reaction_blocks.h"
#include "beamline/times_of_flight.h"

namespace zefo {

// beamline/BeamLine.h
// The line of the set-up in force (entry points and the named wrappers only).
BeamLine& CurrentBeamLine();

// beamline/CreateBlock.h
// The same in insertAfter's line, or at the end of the line of the state in force when it is null.
BLOCK* CreateBlock(int kind, const char* name, BLOCK* insertAfter);

// beamline/LineSetup.h
// The set-up in force (installed by the session, or by a test).
LineSetup& CurrentLineSetup();

// beamline/block_trajectory.h
void ResetBlockMarkers();   // the line in force

// beamline/line_positions.h
BLOCK* FindBlockAtPosition(double position_m, double& offset_m);   // the line in force

// beamline/line_sweeps.h
// Recomputes the optics of the enabled line up to its first Faraday cup: the frame rotations are brought up
// to date, every optical block's maps are brought to unit 0, gas-filled separators set on the mean charge
// follow the setting fragment, drifts and solenoids rebuild their matrices, and each optical block's
// cumulative matrix is formed in line order.
// The last one becomes the line's matrix. Raises the recalculation count and clears the changed flag.
// Returns the number of optical blocks recomputed.
int RecalculateBeamLine();
void ConvertLineUnits(int unit);
int HighestMatrixOrder();
double BeamElementBeforeBlock(BLOCK* block, int index);   // the block's line (null: the line in force)
// Updates the effective lengths of the enabled drifts and checks them in line order. A multipole or
// electrostatic quadrupole whose effective length differs from its block length borrows from (or lends
// to) its neighbours, so it must sit between two plain drifts. Returns the first offending drift (its
// code also in the line's drift-check code, which a pass leaves 0) or null.
BLOCK* CheckDriftLengths();

// beamline/loss_counters.h
void ResetAllLossCounters();   // the line in force

// beamline/reaction_blocks.h
int CountedBlockOrdinal(const BLOCK* block);   // with no block, the line in force
int LimitCountedMatterBlocks();   // the line in force
BLOCK* NthCountedBlock(int n);   // the line in force

// beamline/times_of_flight.h
// The same on the line of first (else of last, else the line in force).
double TimeOfFlightBetween(const Celement& ion, int bunch, double& total_ns, double energy_MeVu, BLOCK* first,
                           BLOCK* last, bool forward);
// The same on the line of first (else of last, else the line in force).
double TimeOfFlightWithChange(const Celement& first_ion, const Celement& second_ion, int bunch,
                              std::array<double, 3>& parts_ns, double first_energy_MeVu,
                              double second_energy_MeVu, BLOCK* first, BLOCK* change, BLOCK* last,
                              bool forward);

} // namespace zefo
