// Stripper-foil calculator files (.foil): read into default copies, then recalculated once and saved.
// Whatever the input, the settings read hold repaired values (codes in their ranges, emissivity and power
// factor clamped, every real finite), the calculation's cell texts hold no inf or NaN, and the save reads
// back.
#include "fuzz_support.h"

#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "numerics/BEAM.h"
#include "options/LayerDefaults.h"
#include "utilities/foil_file.h"
#include "utilities/foil_lifetime_calculation.h"
#include "utilities/foil_lifetime_cells.h"

#include <cmath>

using namespace zefo;

namespace {

// True only when every listed setting is finite; the first inf or NaN ends the search. The range
// checks on the codes are made separately by the caller.
bool FoilFuzzFinite(const FoilLifetimeSettings& s)
{
    for (const double v : {s.PulseDuration, s.RepetitionFrequency, s.RotationTargetRadius, s.RotationTargetFrequency,
                           s.epsilon, s.DisplacementEnergy, s.foil_k1, s.foil_k2, s.foil_k10, s.foil_k11,
                           s.alphaStationary, s.alphaPulsed, s.CapacityConstant, s.ZEFOcoef, s.InitialTemperature,
                           s.procent})
        if (!std::isfinite(v))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "in.foil", data, size);
    // These starting values are what a setting absent from the input can fall back on, so they
    // have to be valid by themselves: 18 and 22 add up to the 40 of the "40Ar" label used below.
    Cproj projectile(18, 22, 18, 10.0, 1000.0, Cproj::kPnA);
    Compound foil(LayerDefaults{}, 6, 0.2, 1);
    BEAM beam(2.0, 0.0, 2.0, 0.0, 0.0, 0.0);
    FoilLifetimeSettings settings;
    // The result says only that the file was opened. Arbitrary or empty bytes must still give
    // true, and what they did to the values is judged by the checks that follow.
    fuzz::Require(ReadFoilFile(in, {projectile, foil, beam, settings}), "foil: a readable file was not opened");
    const FoilLifetimeSettings& s = settings;
    fuzz::Require(s.fluxStructure >= 0 && s.fluxStructure <= 3 && s.beamShape >= 0 && s.beamShape <= 2 &&
                      (s.heatCapacityMode == 0 || s.heatCapacityMode == 1) && s.plotMode >= 0 && s.plotMode <= 4 &&
                      (s.SelectK1 == 0 || s.SelectK1 == 1),
                  "foil: a code out of its range");
    fuzz::Require(FoilFuzzFinite(s), "foil: a setting read as inf or NaN");
    fuzz::Require(s.epsilon >= 0.0 && s.epsilon <= 1.0 && s.ZEFOcoef >= 0.1 && s.ZEFOcoef <= 10.0,
                  "foil: emissivity or power factor not clamped");
    // A charge from 1 to Z also rules out Z = 0.
    fuzz::Require(projectile.GetEnergy() > 0.0 && projectile.GetPnA() >= 0.0 && projectile.GetQ() >= 1 &&
                      projectile.GetQ() <= projectile.GetZ(),
                  "foil: a projectile that cannot be");

    // The calculator's update without the range tables: the foil takes 1 % of the energy.
    FoilBeamInputs inputs = FoilBeamInputsOf(projectile, projectile.GetA(), foil, beam(0, 0), beam(2, 0));
    // Set after the inputs are gathered and before Recalculate uses them: 10 MeV/u going in leaves
    // 9.9 behind the foil, so the energy loss is never zero for a positive energy.
    inputs.energyAfterFoil_MeVu = 0.99 * inputs.energy_MeVu;
    FoilLifetimeCalculation calculation;
    // Runs only on settings that passed the checks above, so an inf or NaN in a cell points to the
    // calculation and not to the reader.
    calculation.Recalculate(settings, inputs);
    const FoilResultCells cells = FoilResultCellTexts(calculation, {"40Ar", "C", "1 pnA", "0.2 mg/cm2", "in.foil"});
    // The search is by substring and minds the case. A label such as "info" shown in a cell would
    // trip it too, so the labels passed above must avoid both letter groups.
    for (const auto& [id, text] : cells.texts)
        fuzz::Require(text.find("nan") == std::string::npos && text.find("inf") == std::string::npos,
                      "foil: a cell shows inf or NaN");

    const auto a = fuzz::Scratch() / "a.foil";
    fuzz::Require(static_cast<bool>(WriteFoilFile(a, projectile, foil, beam, settings)), "foil: the save failed");
    // Fresh objects, not the ones just saved: a code that the save dropped would come back as the
    // default and differ from a setting the input had changed.
    Cproj backProjectile(18, 22, 18, 10.0, 1000.0, Cproj::kPnA);
    Compound backFoil(LayerDefaults{}, 6, 0.2, 1);
    BEAM backBeam;
    FoilLifetimeSettings backSettings;
    fuzz::Require(ReadFoilFile(a, {backProjectile, backFoil, backBeam, backSettings}), "foil: its own save was not read");
    // Only codes and Z are compared, since they must survive exactly; real values may lose digits
    // when printed.
    fuzz::Require(backSettings.fluxStructure == settings.fluxStructure && backSettings.plotMode == settings.plotMode &&
                      backProjectile.GetZ() == projectile.GetZ(),
                  "foil: its own save read back other codes");
    return 0;
}
