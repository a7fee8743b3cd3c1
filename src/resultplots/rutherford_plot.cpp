/*
 * Runs one scattering model of an ion in a layer and turns its results into four panels with their
 * curves, axis limits, labels and a notice. The model's status decides first whether anything is
 * filled. The curves are then copied out, the limits are read from them, and the panels come after
 * that because they need those limits. The notice is only a code in the result; a separate
 * function turns it into a caption and text.
 */
#include "resultplots/rutherford_plot.h"

#include "nucdata/CIngradient.h"
#include "nucdata/Compound.h"
#include "nucdata/compound_items.h"
#include "reactions/kinematics/RuthDistr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zefo {

namespace {

constexpr double kMaxAngle_deg = 90.0;
constexpr double kAngleStepFactor = 2.0;   // 0.02 degree
// Half width at half maximum of a Gaussian in units of sigma: sqrt(2 ln 2).
constexpr double kHalfMaximumInSigma = 1.18;

// Gives nullptr for a status without a text, which the caller takes as leave to go on. A good
// status and an unlisted one look alike here, so the caller also tests that the curves exist.
const char* statusMessage(int status)
{
    switch (status) {
    case RuthDistr::kNoEnergy: return "Wrong beam energy!";
    case RuthDistr::kNoThickness: return "Zero thickness target!";
    case RuthDistr::kStopsInLayer: return "The target is too thick!";
    case RuthDistr::kNoStraggling: return "Wrong AngStraggling!\n not used, or factor 0?";
    default: return nullptr;
    }
}

} // namespace

RutherfordPlot ComputeRutherfordPlot(const Options& options, NuclearData& data, const Celement& ion,
                                     double energy_MeVu, const Compound& material, double thickness_mgcm2)
{
    RutherfordPlot plot;
    const RuthDistr model(options, data, ion, energy_MeVu, material, thickness_mgcm2, kMaxAngle_deg,
                          kAngleStepFactor);
    plot.status = model.GetStatus();
    if (const char* message = statusMessage(plot.status)) {
        plot.error = message;
        return plot;
    }
    if (!model.Total() || !model.Straggling())
        return plot;   // a status the plot does not know (a wrong step factor): nothing to show

    char text[300];
    // The three lists grow together, so entry k of each means the same ingredient, but k is not
    // the ingredient's index: with only 0 and 2 used, curve 1 belongs to ingredient 2.
    for (int i = 0; i < Compound::kIngredients; ++i) {
        if (!material.IngredientUsed(i) || !model.Probability(i))
            continue;
        plot.ingredients.push_back(i);
        plot.angleCurves.push_back(*model.Probability(i));
        std::snprintf(text, 56, "scattering in %s", GetArrayItem(material, i).Name(0).c_str());
        plot.legends.emplace_back(text);
    }
    plot.angleCurves.push_back(*model.Straggling());
    plot.legends.emplace_back("Angular Straggling in Compound");
    // The total has to go in last, since back() below takes it; adding to angleCurves after that
    // could leave the reference dangling.
    plot.angleCurves.push_back(*model.Total());
    plot.legends.emplace_back("Final total");

    distribution& total = plot.angleCurves.back();
    plot.xAll = total.High() + 1.0;
    plot.pMax = total.MaxValue();
    plot.pMin = total.MinPositive();

    // Starting both limits at the middle energy keeps it inside the drawn range and gives defined
    // limits when no ingredient has an energy curve.
    plot.eMin = plot.eMax = model.energyMiddle;
    for (const int i : plot.ingredients) {
        if (!model.EnergyAfter(i))
            continue;
        distribution curve = *model.EnergyAfter(i);
        plot.eMin = std::min(plot.eMin, curve.MinPositive());
        plot.eMax = std::max(plot.eMax, curve.MaxValue());
        plot.energyCurves.push_back(std::move(curve));
    }

    // The band between 1.18 sigma and the grazing angle of the first ingredient.
    const double sigma = model.sigma;
    const double grazing0 = model.grazingAngle[0];
    // fabs keeps the half width from going negative when the grazing angle lies below 1.18 sigma.
    // With sigma 1 and a grazing angle of 3 the half width is 0.91 and the centre 2.09, so the
    // band runs from 1.18 to 3.
    plot.bandHalfWidth = std::fabs(grazing0 - kHalfMaximumInSigma * sigma) * 0.5;
    plot.bandCentre = (kHalfMaximumInSigma * sigma + grazing0) * 0.5;
    // A sigma of 0.4 zooms to 2.6 degrees, never past the full range; the total at that edge sets
    // the floor of the zoomed panel.
    plot.xZoom = std::min(1.5 * sigma + 2.0, plot.xAll);
    plot.pZoom = total.Interpolate(plot.xZoom, 2, false);

    const std::string angle = "Angle [Lab-deg]", probability = "Probability [1/deg]";
    // The values follow the member order of RutherfordPanel. The angle starts at 0.009 because a
    // logarithmic axis cannot begin at 0.
    plot.panels[0] = {"P: log-log",    0,    1000, 500,   500,   0.009, plot.xAll,  0.9 * plot.pMin,
                      1.1 * plot.pMax, true, true, false, false, angle, probability};
    plot.panels[1] = {"P: lin-log",    0,     500,  500,   0,     0.009, plot.xAll,  0.9 * plot.pMin,
                      1.1 * plot.pMax, false, true, false, false, angle, probability};
    plot.panels[2] = {"P: lin-log zoom", 500,   1000, 1000,  500,  0.009, plot.xZoom, 0.9 * plot.pZoom,
                      1.1 * plot.pMax,   false, true, false, true, angle, probability};
    plot.panels[3] = {"Energy after Scattering",
                      500,
                      500,
                      1000,
                      0,
                      0.0,
                      plot.xAll,
                      0.9 * plot.eMin,
                      1.1 * plot.eMax,
                      false,
                      false,
                      true,
                      true,
                      angle,
                      "Energy in the middle of the compound [MeV/u]"};

    plot.label1 = "Grazing & maximum kinematic angles (in degrees) @ middle of material:";
    for (const int i : plot.ingredients) {
        std::snprintf(text, sizeof text, "   [%d] %s : %.1f & %.2f;", i,
                      GetArrayItem(material, i).Name(10).c_str(),
                      model.grazingAngle[static_cast<std::size_t>(i)],
                      model.maxKinematicAngle[static_cast<std::size_t>(i)]);
        plot.label1 += text;
    }
    // With R = 1 and S = 3 the label shows 75.0% straggling, a 25% tail and IRatio=4.000; a sum of
    // 0 gives shares of 0 instead of a division by zero.
    const double R = model.tailTotal, S = model.stragglingIntegral;
    const double sum = R + S;
    plot.tailShare = sum > 0.0 ? R / sum : 0.0;
    std::snprintf(
        text, sizeof text,
        "RMS~Straggling~$space$ : %.2f deg;   Contribution:  Straggling %.1f%% &  Rutherford scattering "
        "tail %.2g%%;  IRatio=%.3f",
        sigma, sum > 0.0 ? 100.0 * S / sum : 0.0, 100.0 * plot.tailShare, sum);
    plot.label2 = text;
    if (plot.tailShare == 0.0)
        plot.notice = RutherfordNotice::NoRutherford;
    else if (plot.tailShare > 0.5)
        plot.notice = RutherfordNotice::LargeRutherford;
    return plot;
}

std::pair<std::string, std::string> RutherfordNoticeText(RutherfordNotice notice)
{
    switch (notice) {
    case RutherfordNotice::NoRutherford:
        // The escaped question mark keeps the text from containing a trigraph, which could turn
        // the closing parenthesis into a square bracket.
        return {"Check energy",
                "No Rutherford scattering is\nused at these settings!\nSmall grazing angle?\n(high "
                "energy?\?)"};
    case RutherfordNotice::LargeRutherford:
        return {"Error!", "Very large Rutherford scattering contribution!\nCheck Angular straggling model"};
    case RutherfordNotice::None: break;
    }
    return {};
}

} // namespace zefo
