// Two-solenoid system files (.twnsl): read into a default system, calculated once, then saved. Whatever
// the input, the system read holds repaired values (a positive range and step, no negative length, a
// positive coil radius), its calculation ends on a grid of bounded size, its save succeeds, and a save read
// back saves to the same bytes.
#include "fuzz_support.h"

#include "beamline/G_twinsol.h"
#include "session/Session.h"
#include "utilities/twinsol_calculation.h"
#include "utilities/twinsol_file.h"

#include <cmath>

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "in.twnsl", data, size);
    G_twinsol system{LayerDefaults{}};
    TwinsolPlotOptions options;
    fuzz::Require(ReadTwinsolFile(system, options, in), "twinsol: a readable file was not opened");
    fuzz::Require(std::isfinite(system.MaxDistance) && system.MaxDistance > 0.0 && std::isfinite(system.Step) &&
                      system.Step >= 1e-5,
                  "twinsol: a range or step read that a calculation cannot end with");
    for (const o_solenoid& s : system.solenoid) {
        for (const double length : {s.Bore, s.CoilLength, s.EffRadius, s.FirstHalf, s.SecondHalf, s.LengthDraw,
                                    s.electrode.Radius_in, s.electrode.Radius_out, s.electrode.El_length})
            fuzz::Require(std::isfinite(length) && length >= 0.0, "twinsol: a length read negative or not a number");
        fuzz::Require(s.EffRadius > 0.0, "twinsol: a coil without radius");
        fuzz::Require(s.Direct == 1 || s.Direct == -1, "twinsol: a field direction other than +-1");
    }
    fuzz::Require(options.ComboSelectPos >= 0 && options.ComboSelectPos <= 5, "twinsol: a plot coordinate out of range");

    Session& session = Global();
    TwinsolCalculation calculation(session.options, session.nuclear);
    calculation.Calculate(system, TwinsolMode::Silent);
    fuzz::Require(calculation.BinCount() >= 1 && calculation.BinCount() <= kTwinsolMaxBins,
                  "twinsol: a grid of unbounded size");

    // The first save rounds what was read to the file's digits; from then on a save reads back to itself.
    const auto a = fuzz::Scratch() / "a.twnsl";
    fuzz::Require(WriteTwinsolFile(system, options, a) == 1, "twinsol: the save failed");
    G_twinsol back{LayerDefaults{}};
    TwinsolPlotOptions backOptions;
    fuzz::Require(ReadTwinsolFile(back, backOptions, a), "twinsol: its own save was not read");
    const auto b = fuzz::Scratch() / "b.twnsl";
    fuzz::Require(WriteTwinsolFile(back, backOptions, b) == 1, "twinsol: the second save failed");
    G_twinsol again{LayerDefaults{}};
    TwinsolPlotOptions againOptions;
    fuzz::Require(ReadTwinsolFile(again, againOptions, b), "twinsol: its second save was not read");
    fuzz::Require(TwinsolFileText(again, againOptions) == fuzz::ReadBytes(b),
                  "twinsol: a save did not read back to itself");
    return 0;
}
