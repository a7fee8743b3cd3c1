// The named forms that work on the line, options and numeric services in force. Each reads the installed
// context once and forwards to its explicit form, which takes the line (or the contexts) as arguments:
// entry points and tests on an installed session may call these, calculation code passes what it has.
#define ZEFO_IN_FORCE_DEFINITIONS   // this file defines the members that read the contexts in force
#include "beamline/line_in_force.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/EfficiensyRegionFile.h"
#include "beamline/LineSetup.h"
#include "beamline/MatrixKinem.h"
#include "beamline/block_trajectory.h"
#include "beamline/line_positions.h"
#include "beamline/line_sweeps.h"
#include "beamline/loss_counters.h"
#include "beamline/reaction_blocks.h"
#include "beamline/times_of_flight.h"
#include "base/installed.h"
#include "nucdata/NuclearData.h"
#include "nucdata/nuclear_data_in_force.h"
#include "numerics/NumericServices.h"
#include "numerics/numerics_in_force.h"
#include "options/Options.h"
#include "options/options_in_force.h"

#include <string>

namespace zefo {

namespace {

// The line of a block, else the line in force.
BeamLine& lineOf(const BLOCK* block) { return block ? block->Line() : CurrentBeamLine(); }

// The line of the first block given, else the line in force.
BeamLine& lineOf(const BLOCK* first, const BLOCK* last) { return lineOf(first ? first : last); }

} // namespace

LineSetup& CurrentLineSetup() { return Installed<LineSetup>::get(); }

BeamLine& CurrentBeamLine() { return CurrentBeamLine(CurrentLineSetup()); }

BLOCK* CreateBlock(int kind, const char* name, BLOCK* after)
{
    return CreateBlock(lineOf(after), kind, name, after);
}

int RecalculateBeamLine() { return RecalculateBeamLine(CurrentBeamLine()); }

void ConvertLineUnits(int unit) { ConvertLineUnits(CurrentBeamLine(), unit); }

int HighestMatrixOrder() { return HighestMatrixOrder(CurrentBeamLine()); }

double BeamElementBeforeBlock(BLOCK* block, int index)
{
    return BeamElementBeforeBlock(lineOf(block), block, index);
}

BLOCK* CheckDriftLengths()
{
    BeamLine& line = CurrentBeamLine();
    return CheckDriftLengths(line, line.Optics().driftCheckCode);
}

// No block asks for the count over the line in force.
int CountedBlockOrdinal(const BLOCK* block) { return CountedBlockOrdinal(lineOf(block), block); }

int LimitCountedMatterBlocks() { return LimitCountedMatterBlocks(CurrentBeamLine()); }

BLOCK* NthCountedBlock(int n) { return NthCountedBlock(CurrentBeamLine(), n); }

BLOCK* FindBlockAtPosition(double position, double& offset)
{
    return FindBlockAtPosition(CurrentBeamLine(), position, offset);
}

void ResetBlockMarkers() { ResetBlockMarkers(CurrentBeamLine()); }

void ResetAllLossCounters() { ResetAllLossCounters(CurrentBeamLine()); }

double TimeOfFlightBetween(const Celement& ion, int bunch, double& total_ns, double energy, BLOCK* first,
                           BLOCK* last, bool forward)
{
    return TimeOfFlightBetween(lineOf(first, last), ion, bunch, total_ns, energy, first, last, forward);
}

double TimeOfFlightWithChange(const Celement& firstIon, const Celement& secondIon, int bunch,
                              std::array<double, 3>& parts, double firstEnergy, double secondEnergy,
                              BLOCK* first, BLOCK* change, BLOCK* last, bool forward)
{
    return TimeOfFlightWithChange(lineOf(first, last), firstIon, secondIon, bunch, parts, firstEnergy,
                                  secondEnergy, first, change, last, forward);
}

int CalcBlock::LineChanged() { return LineChanged(CurrentBeamLine()); }

int MatrixKinem::RemapEnergies(const Celement& ion, const double* before, const double* after)
{
    return RemapEnergies(CurrentOptions(), CurrentNuclearData(), ion, before, after);
}

void MatrixKinem::WriteSpectrumFile(int layer, bool scale) const
{
    WriteSpectrumFile(CurrentOptions(), CurrentNumericServices(), layer, scale);
}

void MatrixKinem::WriteEnergyFile()
{
    WriteEnergyFile(CurrentOptions(), CurrentNumericServices());
}

// The program folder is only looked up when a file is loaded.
int EfficiensyRegionFile::SetFileName(const char* path, bool load)
{
    return load && path ? SetFileName(CurrentOptions().paths.programFolder, path, load)
                        : SetFileName(std::string(), path, load);
}

int EfficiensyRegionFile::Load() { return Load(CurrentOptions().paths.programFolder); }

} // namespace zefo
