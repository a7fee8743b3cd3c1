/*
 * Turns the foil settings and a finished FoilLifetimeCalculation into pairs of cell id and text
 * for display. FoilEditCellTexts covers the values a user enters; FoilResultCellTexts covers the
 * derived ones, together with flags telling which groups of controls apply. The result list is
 * built in two stages: the spot block is always written, the rest only when the calculation is
 * complete. Nothing is computed here beyond unit factors and formatting, so Recalculate has to run
 * first. FoilCellText finds one text in such a list.
 */
#include "utilities/foil_lifetime_cells.h"

#include "base/number_text.h"
#include "utilities/beam_spot.h"
#include "utilities/foil_file.h"
#include "utilities/foil_lifetime_calculation.h"

#include <cmath>

namespace zefo {

namespace {

// One hour over 3600 s: a lifetime of 7200 s shows as 2 hours.
constexpr double kFoilHoursPerSecond = 0.0002777777777777778;

// A printed number; 0 (and anything not finite) shows as "0".
std::string foilCellNumber(const char* format, double v)
{
    // Without the zero test an exponent format such as %.2e would print 0.00e+00.
    if (!std::isfinite(v) || v == 0.0)
        return "0";
    return StringPrintf(format, v);
}

// A printed number tidied by FormatNumberText.
std::string foilCellTidied(const char* format, double v)
{
    // Only non-finite values are caught here; a zero goes through FormatNumber like any other
    // number.
    if (!std::isfinite(v))
        return "0";
    return FormatNumber(format, v);
}

} // namespace

// Reads the settings as they were entered, before the clamping that the models apply, so a cell
// can show a value outside the range in force.
FoilCellTexts FoilEditCellTexts(const FoilLifetimeSettings& s)
{
    return {
        {kFoilPulseLength, foilCellTidied("%.3e", s.PulseDuration)},
        {kFoilRepetitionRate, foilCellTidied("%.3g", s.RepetitionFrequency)},
        {kFoilRotationRadius, foilCellTidied("%.3g", s.RotationTargetRadius)},
        {kFoilRotationFrequency, foilCellTidied("%.3g", s.RotationTargetFrequency)},
        {kFoilInitialTemperature, foilCellTidied("%.3f", s.InitialTemperature)},
        {kFoilEpsilon, foilCellTidied("%.3g", s.epsilon)},
        {kFoilDisplacementEnergy, foilCellTidied("%.3g", s.DisplacementEnergy)},
        {kFoilK1, foilCellTidied("%.3g", s.foil_k1)},
        {kFoilK2, foilCellTidied("%.3g", s.foil_k2)},
        {kFoilK10, foilCellTidied("%.3g", s.foil_k10)},
        {kFoilK11, foilCellTidied("%.3g", s.foil_k11)},
        {kFoilCapacityConstant, foilCellTidied("%.3g", s.CapacityConstant)},
        {kFoilAlphaPulsed, foilCellTidied("%.3g", s.alphaPulsed)},
        {kFoilAlphaStationary, foilCellTidied("%.3g", s.alphaStationary)},
        {kFoilZefoCoef, foilCellTidied("%.3f", s.ZEFOcoef)},
    };
}

FoilResultCells FoilResultCellTexts(const FoilLifetimeCalculation& calc, const FoilCellNames& names)
{
    FoilResultCells out;
    FoilCellTexts& t = out.texts;
    const FoilLifetimeSettings& s = calc.settings();
    const FoilBeamInputs& in = calc.inputs();
    const FoilBeamSpot& spot = calc.spot;
    const int shape = s.beamShape;

    // Structure 3 combines a pulsed beam with a rotating target and therefore sets both flags; 0
    // is the stationary beam and sets none. These flags are filled before the completeness check,
    // so they hold for an incomplete result too.
    out.pulseControls = s.fluxStructure == 1 || s.fluxStructure == 3;
    out.rotationControls = s.fluxStructure == 2 || s.fluxStructure == 3;
    out.reducedControls = s.fluxStructure != 0;
    out.spotValueX = shape == kFoilSpotEllipse || shape == kFoilSpotRectangle;
    // Any shape other than ellipse or rectangle is described by a single radius, as in the last
    // branch below.
    out.radiusButton = !out.spotValueX;

    // The spot block: its labels and sizes per shape.
    if (shape == kFoilSpotEllipse) {
        // The leading line break puts the text on the second line, level with the end of the
        // two-line radius label used for the other shapes.
        t.emplace_back(kFoilSpotLabelX, "\nseminor axis \"x\" =");
        t.emplace_back(kFoilSpotLabelY, "\nseminor axis \"y\" =");
        t.emplace_back(kFoilSpotAreaLabel, FoilSpotAreaLabel(shape, s.procent));
        t.emplace_back(kFoilSpotValueX, foilCellTidied("%.2f", in.halfX_mm));
        t.emplace_back(kFoilSpotValueY, foilCellTidied("%.2f", in.halfY_mm));
    } else if (shape == kFoilSpotRectangle) {
        t.emplace_back(kFoilSpotLabelX, "\nWidth \"W\" =");
        t.emplace_back(kFoilSpotLabelY, "\nHeight \"H\" =");
        t.emplace_back(kFoilSpotAreaLabel, FoilSpotAreaLabel(shape, s.procent));
        // The inputs hold half sizes while the labels ask for full width and height: a halfX_mm of
        // 2.5 shows as 5. The ellipse shows its half axes unchanged.
        t.emplace_back(kFoilSpotValueX, foilCellTidied("%.2f", 2.0 * in.halfX_mm));
        t.emplace_back(kFoilSpotValueY, foilCellTidied("%.2f", 2.0 * in.halfY_mm));
    } else {
        // One radius needs only the Y cells; no X label or value is added, so looking those up in
        // this list gives an empty string.
        t.emplace_back(kFoilSpotLabelY, "Reduced beam spot\nradius(sigma) =");
        t.emplace_back(kFoilSpotAreaLabel, FoilSpotAreaLabel(shape, s.procent));
        t.emplace_back(kFoilSpotValueY, foilCellTidied("%.2f", spot.reducedRadius));
    }
    out.complete = calc.complete();
    // The calculation stopped after the spot, so its other fields may belong to an earlier run and
    // must not be shown. The caller still gets the spot block and the control flags.
    if (!out.complete)
        return out;

    if (s.fluxStructure != 0) {
        t.emplace_back(kFoilReducedPulse, foilCellTidied("%.3g", calc.reducedPulseLength));
        t.emplace_back(kFoilReducedRate, foilCellTidied("%.3g", calc.reducedRate));
    }
    // Shown for a stationary beam as well, where the factor 1 gives 100.
    t.emplace_back(kFoilDutyPercent, foilCellTidied("%.3g", calc.dutyFactor * 100.0));

    // The names, the intensity and the thickness arrive as finished texts from the caller and are
    // passed on unchanged.
    t.emplace_back(kFoilProjectileName, names.projectile);
    t.emplace_back(kFoilElementName, names.foilElement);
    // StringPrintf is called directly because of the unit, so the finite check of the number
    // helpers is repeated here.
    t.emplace_back(kFoilEnergy, StringPrintf("%.1f MeV/u", std::isfinite(in.energy_MeVu) ? in.energy_MeVu : 0.0));
    t.emplace_back(kFoilIntensity, names.intensity);
    t.emplace_back(kFoilThickness, names.thickness);
    t.emplace_back(kFoilSpotArea, foilCellTidied("%.2f", spot.spotArea * 100.0));

    t.emplace_back(kFoilPowerLost, foilCellNumber("%.3g", calc.powerLost));
    // When k1 comes from the projectile's Z, the cell that FoilEditCellTexts fills with foil_k1
    // gets the computed value under the same id. Otherwise no text is added and the entered one
    // stands.
    out.k1FromFunction = s.SelectK1 != 0;
    if (out.k1FromFunction)
        t.emplace_back(kFoilK1, foilCellTidied("%.3g", calc.k1Effective));

    t.emplace_back(kFoilCentralFlux, foilCellNumber("%.3g", spot.centralFlux));
    t.emplace_back(kFoilFluxDensity, foilCellNumber("%.2e", calc.particleFluxDensity));
    t.emplace_back(kFoilPowerDensity, foilCellNumber("%.2g", calc.powerDensity));
    t.emplace_back(kFoilDisplacementRate, foilCellNumber("%.2e", calc.displacementRate));
    std::string warm = foilCellNumber("%.1f", calc.warmUpTemperature);
    if (calc.dutyFactor < 1.0)
        warm += " *!*";   // the mean over the pulses: the foil is hotter during a pulse
    t.emplace_back(kFoilWarmUpTemperature, warm);
    t.emplace_back(kFoilDamageSeconds, foilCellNumber("%.2e", calc.damageLifetime));
    t.emplace_back(kFoilDamageHours, foilCellNumber("%.2g", calc.damageLifetime * kFoilHoursPerSecond));

    // A negative sublimation lifetime: the foil keeps half its thickness or does not sublimate at all.
    if (calc.sublimationLifetime < 0.0) {
        // Both result codes, -1 and -2, are caught by the sign test, so the cells do not tell
        // which one applied. Without the test a code would be printed as a time, -1.00e+00 s.
        t.emplace_back(kFoilSublimationSeconds, "INF");
        t.emplace_back(kFoilSublimationHours, "INF");
    } else {
        t.emplace_back(kFoilSublimationSeconds, foilCellNumber("%.2e", calc.sublimationLifetime));
        t.emplace_back(kFoilSublimationHours,
                       foilCellNumber("%.2g", calc.sublimationLifetime * kFoilHoursPerSecond));
    }

    // These three are seconds per kelvin, while the range is a plain time in seconds.
    t.emplace_back(kFoilRiseTime, foilCellNumber("%.2e", calc.riseTime));
    t.emplace_back(kFoilFallTime, foilCellNumber("%.2e", calc.coolingTime));
    t.emplace_back(kFoilPlateauTime, foilCellNumber("%.2e", calc.plateauTime));
    t.emplace_back(kFoilRange, foilCellNumber("%.2e", calc.plotRange));

    // The legend names the starting points of the three times above: [a] heating from the initial
    // temperature, [b] the warm-up temperature with beam, [c] the same temperature with the beam
    // off. Hence Tw is passed twice.
    const double T0 = std::isfinite(s.InitialTemperature) ? s.InitialTemperature : 0.0;
    const double Tw = std::isfinite(calc.warmUpTemperature) ? calc.warmUpTemperature : 0.0;
    t.emplace_back(kFoilTemperatureLegend,
                   StringPrintf("[a]  T0 = %.1fK     \n[b]  T0 = %.1f K, P>0\n[c]  T0 = %.1f K, P=0", T0, Tw, Tw));
    t.emplace_back(kFoilFileName, FoilFileCellText(names.currentFile));
    return out;
}

std::string FoilCellText(const FoilCellTexts& texts, int id)
{
    // The first match wins if an id occurs twice. An id that is not in the list gives an empty
    // string, which a caller cannot tell from a cell whose text is empty.
    for (const auto& [cell, text] : texts)
        if (cell == id)
            return text;
    return {};
}

} // namespace zefo
