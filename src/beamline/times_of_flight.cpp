#include "beamline/times_of_flight.h"
#include "base/missing_value.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "beamline/line_positions.h"
#include "nucdata/Cproj.h"
#include "nucdata/kinematics.h"
#include "nucdata/range_energy.h"
#include "numerics/units.h"
#include "options/Options.h"

#include <cmath>

namespace zefo {

namespace {
constexpr double kStandingStill_ns = 99999.0;
constexpr double kNotInLine = -1.0;
constexpr int kRfReference = 1;

// One ion of a flight with its energy where the walk stands.
struct Flyer {
    const Celement* ion;
    double energy_MeVu;
};

// What the walk over a span found.
struct Flight {
    double total_ns = 0.0;
    double beforeChange_ns = 0.0;   // the time flown when the change block was reached
    bool changed = false;
    bool stopped = false;           // an optical block with a length was reached at no velocity
};

// Adds the block to the flight: an optical block its time at the flyer's velocity, a matter block its
// energy loss (forward) or gain (backward). False when the ion stands still in front of a length.
bool fly(BLOCK* block, Flyer& flyer, bool forward, double& time_ns)
{
    if (block->IsOptic()) {
        const double L = block->GetLength(false);
        if (L > 0.0) {
            const double beta = BetaFromEnergyPerNucleon(flyer.energy_MeVu);
            if (!(beta > 0.0))
                return false;
            time_ns += L / beta * units::kNsPerMetreAtC;
        }
    } else if (block->IsMatter()) {
        const Compound& material = static_cast<BLOCK_Compound*>(block)->Material();
        const Options& options = block->Line().CalculationOptions();
        NuclearData& nuclear = block->Line().CalculationNuclearData();
        const Celement& ion = *flyer.ion;
        const double E = flyer.energy_MeVu;
        flyer.energy_MeVu = forward ? EnergyAfterCompound(options, nuclear, ion, E, material)
                                    : EnergyAfterMaterial(options, nuclear, ion, E, material,
                                                          -material.GetThicknessUnit3());
    }
    return true;
}

// Forward: flyers[0] from first through change, flyers[1] after it. Backward: flyers[1] from last back to
// the change block (excluded), flyers[0] from its entrance back to first.
Flight walk(const BeamLine& line, Flyer flyers[2], BLOCK* first, BLOCK* change, BLOCK* last, bool forward)
{
    Flight flight;
    if (forward) {
        Flyer* flyer = &flyers[0];
        for (BLOCK* b = first; b && b != last; b = NextEnabledBlock(b)) {
            if (!fly(b, *flyer, true, flight.total_ns)) {
                flight.stopped = true;
                return flight;
            }
            if (b == change && !flight.changed) {
                flight.changed = true;
                flight.beforeChange_ns = flight.total_ns;
                flyer = &flyers[1];
            }
        }
        return flight;
    }
    Flyer* flyer = change ? &flyers[1] : &flyers[0];
    // Without a last block, from the end of the line.
    BLOCK* start = last ? PreviousEnabledBlock(last) : line.LastEnabledBlock();
    for (BLOCK* b = start; b; b = PreviousEnabledBlock(b)) {
        bool flies = true;
        if (b == change && !flight.changed) {
            flight.changed = true;
            flight.beforeChange_ns = flight.total_ns;
            flyer = &flyers[0];
            // The first ion's energy is the one it brings into the change layer: the layer is not undone.
            flies = !b->IsMatter();
        }
        if (flies && !fly(b, *flyer, false, flight.total_ns)) {
            flight.stopped = true;
            return flight;
        }
        if (b == first)
            break;
    }
    return flight;
}

// Folds a flight into the RF period of the line's beam when the line's options reference the times to the
// RF (nothing without a beam).
double foldIntoRf(const BeamLine& line, double t_ns, int bunch)
{
    const Cproj* beam = line.Beam();
    if (!beam)
        return t_ns;
    const s_option& option = line.CalculationOptions().option;
    if (option.tofReference != kRfReference)
        return t_ns;
    const double T = beam->RFPeriod();
    return std::fmod(t_ns + option.tofOffset_ns, T) + bunch * T;
}

} // namespace

double FlightTimeBetweenBlocks(const Celement& ion, BLOCK* a, BLOCK* b, double& length_m)
{
    length_m = kNotInLine;
    BlockSpan span;
    if (!OrderedSpan(a, b, span))
        return kNotInLine;

    double length = 0.0;
    double time = 0.0;
    for (BLOCK* block = span.first;; block = NextEnabledBlock(block)) {
        if (block->IsOptic()) {
            const double L = block->GetLength(false);
            const double beta = BetaFromEnergyPerNucleon(EnergyAfterBlock(*block, ion, 1.0));
            length += L;
            if (beta <= 0.0) {
                length_m = length;
                return kStandingStill_ns;
            }
            time += L / beta * units::kNsPerMetreAtC;
        }
        if (block == span.last)
            break;
    }
    const double sign = span.reversed ? -1.0 : 1.0;
    length_m = sign * length;
    return sign * time;
}

double TimeOfFlightBetween(const BeamLine& line, const Celement& ion, int bunch, double& total_ns,
                           double energy, BLOCK* first, BLOCK* last, bool forward)
{
    Flyer flyers[2] = {{&ion, energy}, {&ion, energy}};
    const Flight flight = walk(line, flyers, first, nullptr, last, forward);
    if (flight.stopped) {
        total_ns = kMissingValue;
        return kMissingValue;
    }
    total_ns = flight.total_ns;
    return foldIntoRf(line, flight.total_ns, bunch);
}

double TimeOfFlightWithChange(const BeamLine& line, const Celement& firstIon, const Celement& secondIon,
                              int bunch, std::array<double, 3>& parts, double firstEnergy,
                              double secondEnergy, BLOCK* first, BLOCK* change, BLOCK* last, bool forward)
{
    Flyer flyers[2] = {{&firstIon, firstEnergy}, {&secondIon, secondEnergy}};
    const Flight flight = walk(line, flyers, first, change, last, forward);
    if (flight.stopped) {
        parts = {kMissingValue, kMissingValue, kMissingValue};
        return kMissingValue;
    }
    const double total = flight.total_ns;
    // The part flown before the change: by the first ion forward, by the second backward; a change block
    // outside the span leaves the whole flight to the ion that started it.
    const double startingPart = flight.changed ? flight.beforeChange_ns : total;
    if (forward)
        parts = {startingPart, total - startingPart, total};
    else
        parts = {total - startingPart, startingPart, total};
    return foldIntoRf(line, total, bunch);
}

} // namespace zefo
