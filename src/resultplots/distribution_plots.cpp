#include "resultplots/distribution_plots.h"

#include "base/missing_value.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/MatrixKinem.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/line_in_force.h"
#include "beamline/reaction_blocks.h"
#include "beamline/selected_fragment.h"
#include "nucdata/distribution_conversions.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/distrFour.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/distribution_conversions_in_force.h"
#include "nucdata/reaction_mechanism.h"
#include "numerics/distribution2.h"
#include "numerics/plot_limits.h"
#include "numerics/scoped_restore.h"
#include "options/Options.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/TransportFlags.h"
#include "transport/block_rates.h"
#include "transport/transport_in_force.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace zefo {

namespace {

constexpr double kMegajoulePerJoule = 1e-6;   // electric rigidity: J/C (V) to MJ/C
constexpr double kDebugWidening = 0.05;        // share of the debug plots' spans added on each side
constexpr double kSeedRampPerBin = 1e-5;       // mm or mrad: the coordinates the transport seeds a set with
constexpr int kFirstPositionQuantity = 2;      // debug view plots 2..5: X, Y, AX, AY
// The coordinates of the six "DebugDelta" plots: lower and upper half-widths of P, X and Y.
constexpr int kDeltaCoordinates[6] = {distrFour::kMomentumDown, distrFour::kMomentumUp, distrFour::kXDown,
                                      distrFour::kXUp, distrFour::kYDown, distrFour::kYUp};

using F = YieldFactor;

const DistributionKindInfo kKinds[19] = {
    {"", 6, {{{"x'angular I", 3, F::F0}, {"y'angular I", 4, F::F0}, {"x space OU", 1, F::F0},
              {"y space OU", 2, F::F0}, {"Momentum OC", -1, F::F3}, {"Energy OC", -1, F::F3}}}},
    {" => Angle", 4, {{{"x'input", 3, F::F0}, {"y'input", 4, F::F0}, {"x'output", -1, F::F3},
                       {"y'output", -1, F::F3}}}},
    {" => Xspace", 3, {{{"input", -1, F::F0}, {"output before slits", 1, F::F1},
                        {"output after slits", -1, F::F3}}}},
    {" => Yspace", 3, {{{"input", -1, F::F0}, {"output before slits", 2, F::F1},
                        {"output after slits", -1, F::F3}}}},
    {" => Moment", 2, {{{"input", -1, F::F0}, {"output", -1, F::F3}}}},
    {" => Energy", 2, {{{"input", -1, F::F0}, {"output", -1, F::F3}}}},
    {" => TKE", 2, {{{"input", -1, F::F0}, {"output", -1, F::F3}}}},
    {" => ErhoPlot", 1, {{{"input", 1, F::F1}}}},
    {" => Beam & SetFragment Charge States", 1, {{{"output", 1, F::F0}}}},
    {" => Debug", 6, {{{"momentum", -1, F::None}, {"energy", -1, F::None}, {"x-space", -1, F::None},
                       {"y-space", -1, F::None}, {"x-angle", -1, F::None}, {"y-angle", -1, F::None}}}},
    {" => DebugFission", 6, {{{"DF-energy", -1, F::F0}, {"MK-real", -1, F::F0}, {"MK-base", -1, F::F0},
                              {"MK-acquired", -1, F::F0}, {"AdisX", -1, F::F0}, {"AdisY", -1, F::F0}}}},
    {" => BrhoPlot", 1, {{{"momentum(Brho plot)", 1, F::F1}}}},
    {" => WedgePlot", 1, {{{"x space(Wedge plot)", 1, F::F0}}}},
    {" => Xspace", 2, {{{"input", 1, F::F0}, {"output", -1, F::F3}}}},
    {" => Yspace", 2, {{{"input", 2, F::F0}, {"output", -1, F::F3}}}},
    {" => Moment", 3, {{{"input", -1, F::F0}, {"input after slits", -1, F::F2}, {"output", -1, F::F3}}}},
    {" => Energy", 3, {{{"input", -1, F::F0}, {"input after slits", -1, F::F2}, {"output", -1, F::F3}}}},
    {" => TKE", 3, {{{"input", -1, F::F0}, {"input after slits", -1, F::F2}, {"output", -1, F::F3}}}},
    {" => DebugDelta", 6, {{{"-dP", -1, F::None}, {"+dP", -1, F::None}, {"-dX", -1, F::None},
                            {"+dX", -1, F::None}, {"-dY", -1, F::None}, {"+dY", -1, F::None}}}},
};
const DistributionKindInfo kNoKind{};

constexpr PlotFrame kSix[6] = {{0, 1000, 333, 500},   {0, 500, 333, 0},   {334, 1000, 666, 500},
                               {334, 500, 666, 0},    {667, 1000, 1000, 500}, {667, 500, 1000, 0}};
constexpr PlotFrame kFour[4] = {{0, 1000, 500, 500}, {0, 500, 500, 0}, {500, 1000, 1000, 500},
                                {500, 500, 1000, 0}};
constexpr PlotFrame kThreeSlit[3] = {{0, 1000, 500, 500}, {100, 500, 900, 0}, {500, 1000, 1000, 500}};
constexpr PlotFrame kThreeNoSlit[3] = {{0, 1000, 500, 0}, {100, 500, 900, 0}, {500, 1000, 1000, 0}};
constexpr PlotFrame kTwo[2] = {{0, 1000, 500, 0}, {500, 1000, 1000, 0}};
constexpr PlotFrame kOne[1] = {{0, 1000, 1000, 0}};

CalculatedFragmentStore& storeOf(CalculationState& state)
{
    if (!state.fragmentStore)
        state.fragmentStore = std::make_unique<CalculatedFragmentStore>();
    return *state.fragmentStore;
}

bool isThreePlotKind(int kind) { return kind == 2 || kind == 3 || kind == 15 || kind == 16 || kind == 17; }

double valueAt(const Ccalc& f, int entry)
{
    return entry >= 0 && entry < f.GetValueCount() ? f.GetValue(entry) : 0.0;
}

double yieldFactor(YieldFactor factor, const Ccalc& f, int c)
{
    const double f1 = valueAt(f, c + 3) * valueAt(f, c + 4);
    switch (factor) {
    case F::F1: return f1;
    case F::F2: return f1 * valueAt(f, c + 1) * valueAt(f, c + 2);
    case F::F3: return valueAt(f, c);
    default: return 1.0;
    }
}

// Y plane when the block's cumulative first-order (y|d) exceeds (x|d).
int planeOfMatrix(const BLOCK* block)
{
    const auto* optic = dynamic_cast<const BLOCK_Optic*>(block);
    if (!optic)
        return 0;
    const OPTICAL_MATRIX& m = optic->CumulativeMatrix();
    return std::fabs(m(2, 5)) > std::fabs(m(0, 5)) ? 1 : 0;
}

int dispersivePlane(int kind, BLOCK& block)
{
    if (kind == 11)
        return planeOfMatrix(&block);
    if (kind == 12) {
        for (BLOCK* b = &block; b; b = PreviousEnabledBlock(b)) {
            if (b->GetKind() == blockkind::kStripper)
                break;
            if (b->GetKind() == blockkind::kWedge)
                return static_cast<const BLOCK_Wedge*>(b)->GetPlane() != 0 ? 1 : 0;
        }
        return 0;
    }
    if (kind == kChargeStateKind) {
        for (BLOCK* b = &block; b; b = PreviousEnabledBlock(b)) {
            if (b->GetKind() == blockkind::kStripper || b->GetKind() == blockkind::kTarget)
                break;
            if (b->IsOptic())
                return planeOfMatrix(b);
        }
    }
    return 0;
}

// The charge-state slot of the block: the rigidity blocks from the head up to it, minus 1, at least 0.
int chargeStateSlot(const BeamLine& line, const BLOCK& block)
{
    int count = 0;
    for (const BLOCK* b = line.head(); b; b = b->GetNext()) {
        if (b->IsOpticalElement())
            ++count;
        if (b == &block)
            break;
    }
    return std::max(count - 1, 0);
}

struct CopySources {
    BLOCK* block;
    BLOCK* previous;
    bool head;
    bool producedHere;
    const LineSetup* setup;
};

// The beam Gaussian of coordinate i (0 x, 1 x-angle, 2 y, 3 y-angle) over +-4 sigma about its centre.
void beamGauss(distribution& d, const LineSetup& setup, int i)
{
    const double sigma = std::fabs(setup.line->Optics().beam(i, 0));
    const double centre = setup.beamOffset(i, 0);
    d.SetGauss(-4.0 * sigma, 4.0 * sigma, centre, sigma);
}

bool copyFrom(distribution& d, const distribution* source)
{
    if (!source)
        return false;
    d = *source;
    return true;
}

// The input of a plane: the beam at the head, else the previous block's distribution.
bool input(distribution& d, const CopySources& s, int plane, bool angle)
{
    if (s.head) {
        beamGauss(d, *s.setup, 2 * plane + (angle ? 1 : 0));
        return true;
    }
    if (!s.previous)
        return false;
    BLOCK_Component& p = s.previous->Plane(plane);
    return copyFrom(d, angle ? p.AngleDistribution() : p.PositionAfterSlits());
}

// What the fragment's masses are taken with.
struct CurveMasses {
    const Options& options;
    const NuclearData& data;
};

double chargeOf(const Ccalc& f, int slot)
{
    return slot < f.GetChargeStateCount() ? f.GetChargeState(slot) : f.GetQ();
}

// A momentum curve as one over energy per nucleon, each energy cell with the probability of the momenta it
// comes from: a spectrum that reaches down to almost no momentum (a two-body product's, cut where the products
// stop) keeps its shape there, where the density taken at the first point would stand for its whole cell and
// show as a spike at the lowest energy.
void energyCurve(const CurveMasses& masses, const Ccalc& f, const distribution& momentum, distribution& d)
{
    BuildEnergyDistributionKeepingBins(masses.options, masses.data, f, momentum, d);
}

// Fills plot j's curve of the fragment; false: no curve (weight -777).
bool copyCurve(const CurveMasses& masses, int kind, int j, distribution& d, const CopySources& s,
               const Ccalc& f, int slot, int plane)
{
    BLOCK& b = *s.block;
    distribution* entry = b.MomentumDistribution(BLOCK::kIncomingMomentum);
    distribution* exit = b.MomentumDistribution(BLOCK::kOutgoingMomentum);
    switch (kind) {
    case 0:
        if (j < 2) {
            if (s.producedHere && !s.head)
                return copyFrom(d, b.Plane(j).AngleDistribution());
            return input(d, s, j, true);
        }
        if (j < 4) {
            BLOCK_Component& p = b.Plane(j - 2);
            return copyFrom(d, s.producedHere ? p.PositionAfterSlits() : p.PositionBeforeSlits());
        }
        if (!exit)
            return false;
        if (j == 4)
            RebinDistributionThroughConverter(chargeOf(f, slot), *exit, d);
        else
            energyCurve(masses, f, *exit, d);
        return true;
    case 1:
        if (j < 2)
            return !s.producedHere && input(d, s, j, true);
        return copyFrom(d, b.Plane(j - 2).AngleDistribution());
    case 2:
    case 3: {
        const int p = kind - 2;
        if (j == 0)
            return input(d, s, p, false);
        return copyFrom(d, j == 1 ? b.Plane(p).PositionBeforeSlits() : b.Plane(p).PositionAfterSlits());
    }
    case 4:
        return copyFrom(d, j == 0 ? entry : exit);
    case 5:
    case 6: {
        distribution* m = j == 0 ? entry : exit;
        if (!m)
            return false;
        energyCurve(masses, f, *m, d);
        if (kind == 6)
            d.ScaleX(f.GetBareIonMass(masses.data, masses.options.option), true);
        return true;
    }
    case 7:
        if (!entry)
            return false;
        BuildElectricRigidityDistributionFromMomentum(masses.options, masses.data, f, chargeOf(f, slot),
                                                      *entry, d);
        d.ScaleX(kMegajoulePerJoule, false);   // the axis is in MJ/C, the conversion gives J/C (V)
        return true;
    case 8:
    case 12:
        return copyFrom(d, b.Plane(plane).PositionBeforeSlits());
    case 11:
        if (!entry)
            return false;
        RebinDistributionThroughConverter(chargeOf(f, slot), *entry, d);
        return true;
    case 13:
    case 14: {
        const int p = kind - 13;
        if (j == 0)
            return !s.producedHere && input(d, s, p, false);
        return copyFrom(d, b.Plane(p).PositionAfterSlits());
    }
    case 15:
    case 16:
    case 17: {
        distribution* m = nullptr;
        if (j == 0) {
            if (s.producedHere || !s.previous)
                return false;
            m = s.previous->MomentumDistribution(BLOCK::kOutgoingMomentum);
        } else {
            m = j == 1 ? entry : exit;
        }
        if (!m)
            return false;
        if (kind == 15)
            return copyFrom(d, m);
        energyCurve(masses, f, *m, d);
        if (kind == 17)
            d.ScaleX(f.GetBareIonMass(masses.data, masses.options.option), true);
        return true;
    }
    default:
        return false;
    }
}

// A spectrum of the set, once brought onto its axis (an even grid), as a plain curve.
void takeSpectrum(distribution& d, const distribution2& spectrum) { d = spectrum; }

// The coordinates of the stop-at set (and for kind 10 the target's kinematics matrix) into the fragment's
// curves of the debug kinds; a plot left without one gets weight -777. a: the abscissa coordinate (1..6).
void copyDebugCurves(int kind, int a, distrFour& set, BLOCK_Cible* target, bool kinematics,
                     std::vector<DistributionPanel>& plots, std::size_t h)
{
    const auto curve = [&](int j) -> distribution& { return plots[static_cast<std::size_t>(j)].curves[h]; };
    const auto noCurve = [&](int j) { plots[static_cast<std::size_t>(j)].weights[h] = kMissingValue; };
    const int axis = kind == kDebugFissionKind ? static_cast<int>(distrFour::kEnergy) : a;
    set.SetAxis(axis, false);
    if (!set.SyncToAxis()) {
        for (int j = 0; j < static_cast<int>(plots.size()); ++j)
            noCurve(j);
        return;
    }
    switch (kind) {
    case kDebugKind:
        for (int j = 0; j < 6; ++j)
            takeSpectrum(curve(j), set.Spectrum(j == a - 1 ? distrFour::kIntensity : j + 1));
        return;
    case kDebugDeltaKind:
        for (int j = 0; j < 6; ++j)
            takeSpectrum(curve(j), set.Spectrum(kDeltaCoordinates[j]));
        return;
    default:
        break;
    }
    // The fission view: the intensity over the energy, then the kinematics matrix as it stands at the block.
    takeSpectrum(curve(0), set.Spectrum(distrFour::kIntensity));
    MatrixKinem* matrix = target ? &target->Kinematics() : nullptr;
    if (!kinematics || !matrix || matrix->GetNumberOfBins() <= 0) {
        for (int j = 1; j < 6; ++j)
            noCurve(j);
        return;
    }
    for (int plane = 0; plane < 2; ++plane) {
        matrix->Project(1, plane, false, false, false);
        matrix->Project(0, plane, true, false, false);
    }
    matrix->ApplyToDistribution(2, false, false, true);
    distribution* pair[2] = {matrix->GetDistribution(), matrix->EnergySpread()};
    curve(2) = *pair[0];
    curve(3) = *pair[1];
    curve(1).FoldPair(pair, 2, false, 0);
    curve(4) = *matrix->AngleAxis(0);
    curve(5) = *matrix->AngleAxis(1);
}

void include(double& low, double& high, double a, double b)
{
    low = std::min({low, a, b});
    high = std::max({high, a, b});
}

// A set rebuilt from a momentum or energy distribution gets positions and angles on a ramp of 1e-5 per bin
// (it keeps the centroids ordered, so that any of them can serve as the axis); the optics carry the ramp
// on, a few times larger at most. A position or angle that varies by less than a hundred times the ramp is
// plotted on the axis of a constant (as an exact 0 or value is), so that a plane without a correlation
// shows a flat line, not the ramp as if it were one.
void keepSeedRampFlat(DistributionPanel& p)
{
    int bins = 0;
    for (std::size_t h = 0; h < p.curves.size(); ++h)
        if (!IsMissing(p.weights[h]))
            bins = std::max(bins, p.curves[h].GetNumberOfBins());
    const double least = 100.0 * kSeedRampPerBin * bins;
    if (!(p.yHigh - p.yLow < least))
        return;
    const double middle = 0.5 * (p.yLow + p.yHigh);
    p.yLow = p.yHigh = std::fabs(middle) < least ? 0.0 : middle;
}

bool zeroLowerKind(int kind, int plot)
{
    return kind == 4 || kind == 5 || kind == 6 || kind == 15 || kind == 16 || kind == 17
        || (kind == 0 && (plot == 4 || plot == 5));
}

// The slit of the plane, when used.
const s_slit_one* usedSlit(const BLOCK& block, int plane)
{
    const s_slit_one& slit = block.Plane(plane).Slit();
    return slit.IsUsed() ? &slit : nullptr;
}

void slitBand(DistributionPanel& p, const BLOCK& block, int plane)
{
    const s_slit_one* slit = usedSlit(block, plane);
    if (!slit)
        return;
    include(p.xLow, p.xHigh, 1.2 * slit->GetLeftEdge(), 1.2 * slit->GetRightEdge());
    p.bandCentre = slit->Center();
    p.bandHalfWidth = (slit->GetRightEdge() - slit->GetLeftEdge()) / 2.0;
}

void rigidityBand(DistributionPanel& p, BLOCK& block, int plane)
{
    auto* optic = dynamic_cast<BLOCK_Optic*>(&block);
    if (!optic || block.IsType11())
        return;
    const s_slit_one* slit = usedSlit(block, plane);
    if (!slit)
        return;
    const double k = optic->RigidityOverDispersion(plane != 0, true);
    const double half = std::fabs(k * (slit->GetRightEdge() - slit->GetLeftEdge()) / 2.0);
    const double centre = k * slit->Center() + optic->GetRigidity();
    if (!(half < 5.0))   // Tm: a wider window tells nothing on this scale
        return;
    include(p.xLow, p.xHigh, centre - 1.2 * half, centre + 1.2 * half);
    p.bandCentre = centre;
    p.bandHalfWidth = half;
}

void bandsAndLimits(DistributionPlotModel& model, BLOCK& block)
{
    const int kind = model.kind;
    auto& plots = model.plots;
    if (kind == 0 || kind == 1) {
        for (int plane = 0; plane < 2; ++plane) {
            const BLOCK_Component& c = block.Plane(plane);
            if (!c.IsAngularAcceptanceUsed())
                continue;
            const double a = c.GetAngularAcceptance();
            DistributionPanel& p = plots[static_cast<std::size_t>(plane)];
            include(p.xLow, p.xHigh, -1.2 * a, 1.2 * a);
            p.bandCentre = 0.0;
            p.bandHalfWidth = a;
        }
    }
    switch (kind) {
    case 0:
        slitBand(plots[2], block, 0);
        slitBand(plots[3], block, 1);
        rigidityBand(plots[4], block, 0);
        break;
    case 2: slitBand(plots[1], block, 0); break;
    case 3: slitBand(plots[1], block, 1); break;
    case 13: slitBand(plots[0], block, 0); break;
    case 14: slitBand(plots[0], block, 1); break;
    case 8:
    case 12: slitBand(plots[0], block, model.plane); break;
    case 11: rigidityBand(plots[0], block, model.plane); break;
    default: break;
    }
}

} // namespace

DistributionCommand DecodeDistributionCommand(int id)
{
    const int offset = id - kDistributionFirstId;
    return {offset / kDistributionIdsPerKind, offset % kDistributionIdsPerKind};
}

const DistributionKindInfo& DistributionKindTable(int kind)
{
    return kind >= 0 && kind <= 18 ? kKinds[kind] : kNoKind;
}

bool IsDebugDistributionKind(int kind) { return kind == 9 || kind == 10 || kind == 18; }

BLOCK* BlockAtPosition(const BeamLine& line, int position)
{
    BLOCK* block = line.head();
    for (int i = 0; i < position && block; ++i)
        block = NextNonFitBlock(block);
    return block;
}

std::optional<DistributionTarget> ResolveDistributionCommand(const BeamLine& line, int id)
{
    if (id < kDistributionFirstId)
        return std::nullopt;
    const DistributionCommand command = DecodeDistributionCommand(id);
    BLOCK* block = BlockAtPosition(line, command.position);
    if (!block)
        return std::nullopt;
    const int m = command.menuKind;
    if (block == line.head() && (m == 1 || m == 4 || m == 5 || m == 6 || m == 7 || m == 8 || m == 11))
        block = line.StripperAsBlock();
    if (!block)
        return std::nullopt;
    int kind = m;
    if (m >= 2 && m <= 6 && block->IsMatter() && !(m >= 4 && command.position <= 1))
        kind += 11;
    else if (m >= 4 && m <= 6 && block->IsType11())
        kind += 11;
    return DistributionTarget{block, kind};
}

std::vector<PlotFrame> DistributionFrames(int kind, bool slitUsed, int* hidden)
{
    if (hidden)
        *hidden = -1;
    const auto take = [](const PlotFrame* f, int n) { return std::vector<PlotFrame>(f, f + n); };
    if (kind == 0 || IsDebugDistributionKind(kind))
        return take(kSix, 6);
    if (kind == 1)
        return take(kFour, 4);
    if (isThreePlotKind(kind)) {
        if (slitUsed)
            return take(kThreeSlit, 3);
        if (hidden)
            *hidden = 1;
        return take(kThreeNoSlit, 3);
    }
    if (kind == 4 || kind == 5 || kind == 6 || kind == 13 || kind == 14)
        return take(kTwo, 2);
    if (kind == 7 || kind == 8 || kind == 11 || kind == 12)
        return take(kOne, 1);
    return {};
}

std::pair<std::string, std::string> DistributionAxisTitles(int kind, int plot, int plane)
{
    const auto yield = [](const char* x, const char* unit) {
        char y[64];
        std::snprintf(y, sizeof y, "Yield (pps/%s)", unit);
        return std::pair<std::string, std::string>(x, y);
    };
    switch (kind) {
    case 0: {
        static const char* const x[6] = {"Angle (mrad)", "Angle (mrad)", "X (mm)", "Y (mm)", "Brho (Tm)",
                                         "Energy (MeV/u)"};
        static const char* const u[6] = {"mrad", "mrad", "mm", "mm", "Tm", "(MeV/u)"};
        const int i = std::clamp(plot, 0, 5);
        return yield(x[i], u[i]);
    }
    case 1: return yield("Angle (mrad)", "mrad");
    case 2:
    case 13: return yield("X (mm)", "mm");
    case 3:
    case 14: return yield("Y (mm)", "mm");
    case 8:
    case 12: return plane ? yield("Y (mm)", "mm") : yield("X (mm)", "mm");
    case 4:
    case 15: return yield("P (MeV/c)", "P (MeV/c)");
    case 5:
    case 16: return yield("Energy (MeV/u)", "(MeV/u)");
    case 6:
    case 17: return yield("Energy (MeV)", "(MeV)");
    case 11: return yield("Brho (Tm)", "Tm");
    case 7: return yield("Erho (MJ/C)", "MJ/C");
    default: return {"", ""};
    }
}

std::vector<DistributionPanel> DebugDistributionPanels(int kind, int abscissa)
{
    if (!IsDebugDistributionKind(kind))
        return {};
    static const char* const kQuantity[6] = {"P (MeV/c)", "E (MeV/u)", "X (mm)", "Y (mm)", "AX (mrad)",
                                             "AY (mrad)"};
    static const char* const kDelta[6] = {"-dP (MeV/c)", "+dP (MeV/c)", "-dX (mm)", "+dX (mm)", "-dY (mm)",
                                          "+dY (mm)"};
    const int a = std::clamp(abscissa, 0, 5);
    const DistributionKindInfo& info = DistributionKindTable(kind);
    const std::vector<PlotFrame> frames = DistributionFrames(kind, false, nullptr);
    std::vector<DistributionPanel> panels(frames.size());
    for (std::size_t i = 0; i < panels.size(); ++i) {
        DistributionPanel& p = panels[i];
        const int plot = static_cast<int>(i);
        p.frame = frames[i];
        p.title = info.plots[i].title;
        switch (kind) {
        case 9:
            p.xTitle = kQuantity[a];
            p.yTitle = plot == a ? "Yield (a.u.)" : kQuantity[i];
            if (plot == a)
                p.title = "intensity";
            break;
        case 18:
            p.xTitle = kQuantity[a];
            p.yTitle = kDelta[i];
            break;
        default:   // 10, the fission view: energies, then the two angular distributions
            p.xTitle = plot < 4 ? "Energy (MeV/u)" : "Angle (mrad)";
            p.yTitle = " ";
            break;
        }
    }
    return panels;
}

std::string DebugStopLabel(const StopAtRecord& r)
{
    char text[400];
    std::snprintf(text, sizeof text,
                  "<P~-~>=%.0f$MeV$/~c~  <P~+~>=%.0f$MeV$/~c~  <dX~P~>=%.1f$mm$  <dY~P~>=%.1f$mm$  "
                  "sig(X)=%.1f$mm$  sig(Y)=%.1f$mm$  sig(A~X~)=%.1f$mr$  sig(A~Y~)=%.1f$mr$",
                  r.momentumDown, r.momentumUp, r.xCentre, r.yCentre, r.sigmaX, r.sigmaY, r.sigmaAngleX,
                  r.sigmaAngleY);
    return text;
}

DistributionPlotModel ComputeDistributionsAfterBlock(const BlockRateContext& rates,
                                                     FragmentTransport& transport, Options& options,
                                                     const NuclearData& nuclear, LineSetup& setup,
                                                     TransportFlags& flags, BLOCK& block,
                                                     int kind, int count, DistributionRunMonitor& monitor)
{
    DistributionPlotModel model;
    model.kind = kind;
    model.block = &block;
    model.frameFlag = kind == kChargeStateKind;
    const DistributionKindInfo& info = DistributionKindTable(kind);
    model.title = std::string(block.GetName()) + info.suffix;
    if (info.plotCount == 0)
        return model;
    const bool debug = IsDebugDistributionKind(kind);
    // Kinds 9 and 18 show the transported coordinates as they are: no yields, limits from the curves.
    const bool unscaled = kind == kDebugKind || kind == kDebugDeltaKind;
    model.markedPoints = debug;
    BeamLine& line = rates.line;
    CalculatedFragmentStore& store = rates.store;
    s_option& option = options.option;

    if (setup.secondFragment)
        BuildBlockResultArrays(rates, &block, option.plotScope != 0, *setup.secondFragment,
                               setup.settingFragment.get());
    model.plane = dispersivePlane(kind, block);
    const int slot = chargeStateSlot(line, block);
    const int wanted = std::min(count, static_cast<int>(option.Plots_N_distributions));
    const int n = std::clamp(wanted, 0, store.Top() + 1);
    const int plotCount = info.plotCount;
    const int abscissa = std::clamp(options.debugPlotMode.abscissa, 0, 5) + 1;   // coordinate 1..6
    if (debug)
        model.plots = DebugDistributionPanels(kind, abscissa - 1);
    else
        model.plots.resize(static_cast<std::size_t>(plotCount));
    for (DistributionPanel& p : model.plots) {
        p.curves.assign(static_cast<std::size_t>(n),
                        distribution(-1.0, 1.0, options.CurrentDistributionPoints, " ", " "));
        p.weights.assign(static_cast<std::size_t>(n), 1.0);
    }

    // The debug kinds stop each transport at the block with the fragment's coordinate set.
    std::unique_ptr<distrFour> stopAt;
    std::optional<ScopedRestore<bool>> previousClass;
    if (debug) {
        stopAt = std::make_unique<distrFour>(options, distrFour::kCoordinateCount, 0);
        stopAt->SetBlock(&block);
        previousClass.emplace(flags.stopAtPrevious, options.debugPlotMode.d4Class == 1);
        flags.stopAtRecord = StopAtRecord{};
    }
    bool reachedOnce = false;

    const int keptMechanism = option.Mechanism_Reaction;
    const CopySources base{&block, PreviousEnabledBlock(&block), &block == line.head(), false, &setup};
    for (int h = 0; h < n; ++h) {
        monitor.SetProgress(100 * h / std::max(n, 1));
        if (monitor.StopRequested()) {
            option.Mechanism_Reaction = keptMechanism;
            model.stopped = true;
            model.plots.clear();
            return model;
        }
        Ccalc& fragment = store.Entry(h);
        model.fragments.push_back(&fragment);
        const auto noCurve = [&model, h] {
            for (DistributionPanel& p : model.plots)
                p.weights[static_cast<std::size_t>(h)] = kMissingValue;
        };
        const int mechanism = fragment.GetMechanism();
        option.Mechanism_Reaction = mechanism;
        CopySources s = base;
        if (mechanism >= 9) {
            BLOCK* production = NthCountedBlock(line, mechanism - 9);
            if (!production || line.EarlierOfTwoBlocks(production, &block) != production) {
                noCurve();
                continue;
            }
            s.producedHere = production == &block;
        }
        flags.stopAtRecord.reached = false;
        if (IsMissing(transport.TransportFragment(fragment, nullptr, stopAt.get(), 0, 0, 0))) {
            noCurve();
            continue;
        }
        if (debug) {
            // A fragment lost before the block leaves the set of the one before: no curve of its own.
            if (!flags.stopAtRecord.reached) {
                noCurve();
                continue;
            }
            reachedOnce = true;
            copyDebugCurves(kind, abscissa, *stopAt, line.TargetBlock(), IsKinematicsMechanism(mechanism),
                            model.plots, static_cast<std::size_t>(h));
        }
        for (int j = 0; j < plotCount; ++j) {
            DistributionPanel& p = model.plots[static_cast<std::size_t>(j)];
            distribution& d = p.curves[static_cast<std::size_t>(h)];
            if (!debug && !copyCurve({options, nuclear}, kind, j, d, s, fragment, slot, model.plane)) {
                p.weights[static_cast<std::size_t>(h)] = kMissingValue;
                continue;
            }
            if (IsMissing(p.weights[static_cast<std::size_t>(h)]))
                continue;
            include(p.xLow, p.xHigh, d.Low(), d.High());
            if (unscaled)
                include(p.yLow, p.yHigh, d.MinValue(), d.MaxValue());
        }
    }
    option.Mechanism_Reaction = keptMechanism;

    if (unscaled) {
        // The curves as the transport left them, each range widened by 5 % (a constant given a span).
        for (std::size_t j = 0; j < model.plots.size(); ++j) {
            DistributionPanel& p = model.plots[j];
            const int quantity = static_cast<int>(j);
            if (kind == kDebugKind && quantity >= kFirstPositionQuantity && quantity != abscissa - 1)
                keepSeedRampFlat(p);
            WidenPlotLimits(p.xLow, p.xHigh, kDebugWidening);
            WidenPlotLimits(p.yLow, p.yHigh, kDebugWidening);
        }
        if (reachedOnce)
            model.debugLabel = DebugStopLabel(flags.stopAtRecord);
        return model;
    }

    // Scale each curve to the fragment's rate at the block (or at the reference block, where every factor
    // is 1) and keep its maximum as its weight.
    model.reference = FindReferenceBlock(line, options.plotDetectors, &block);
    const BLOCK* rateBlock = model.reference ? model.reference : &block;
    const int c = block.GetFirstColumn();
    for (int h = 0; h < n; ++h) {
        const double rate = FragmentRateAtBlock(rates, rateBlock, h, false);
        const Ccalc& fragment = store.Entry(h);
        for (int j = 0; j < plotCount; ++j) {
            DistributionPanel& p = model.plots[static_cast<std::size_t>(j)];
            double& weight = p.weights[static_cast<std::size_t>(h)];
            if (IsMissing(weight))
                continue;
            const YieldFactor kindFactor = info.plots[static_cast<std::size_t>(j)].factor;
            const double factor = model.reference ? 1.0 : yieldFactor(kindFactor, fragment, c);
            distribution& d = p.curves[static_cast<std::size_t>(h)];
            d.NormalizeTo(std::fabs(rate * factor));
            weight = d.NormalizeToMax(false);
            include(p.yLow, p.yHigh, weight, weight);
            if (h == 0) {
                const double span = p.xHigh - p.xLow;
                p.xLow -= 0.1 * span;
                if (p.xHigh != 0.0)
                    p.xHigh += 0.1 * span;
                if (zeroLowerKind(kind, j) && p.xLow < 0.0 && p.xHigh > 0.0)
                    p.xLow = 0.0;
            }
        }
    }

    if (debug) {
        // The fission view: no bands; the three energy plots share one x range.
        DistributionPanel* energies[3] = {&model.plots[0], &model.plots[1], &model.plots[2]};
        double low = 1e50, high = -1e50;
        for (const DistributionPanel* p : energies)
            include(low, high, p->xLow, p->xHigh);
        for (DistributionPanel* p : energies) {
            p->xLow = low;
            p->xHigh = high;
        }
        for (DistributionPanel& p : model.plots)
            p.yLow *= 0.1;
        return model;
    }

    bandsAndLimits(model, block);
    int hidden = -1;
    const bool slitUsed = usedSlit(block, 0) || usedSlit(block, 1);
    const std::vector<PlotFrame> frames = DistributionFrames(kind, slitUsed, &hidden);
    for (int j = 0; j < plotCount; ++j) {
        DistributionPanel& p = model.plots[static_cast<std::size_t>(j)];
        p.yLow *= 0.1;
        if (j < static_cast<int>(frames.size()))
            p.frame = frames[static_cast<std::size_t>(j)];
        p.visible = j != hidden;
        if (plotCount > 1)
            p.title = info.plots[static_cast<std::size_t>(j)].title;
        const int offset = info.plots[static_cast<std::size_t>(j)].legendOffset;
        p.legendColumn = offset >= 0 && c >= 0 ? c + offset : -1;
        std::tie(p.xTitle, p.yTitle) = DistributionAxisTitles(kind, j, model.plane);
    }
    return model;
}

ChargeStatePlotScope::ChargeStatePlotScope(CalculationState& state, Options& options, LineSetup& setup,
                                           BLOCK& block, DistributionCommandSteps& steps)
    : m_state(state), m_options(options), m_setup(setup), m_steps(steps)
{
    CalculatedFragmentStore& store = storeOf(state);
    m_chargeState = options.option.Display_ChargeState;
    m_rateSum = store.rateSum;
    m_keepLists = state.KeepListsFlag;
    m_lineChanged = block.Line().Optics().changed;
    state.KeepListsFlag = true;
    m_kept.swap(store.fragments);
    store.rateSum = 0.0;
    if (options.option.Display_ChargeState == 0)
        options.option.Display_ChargeState = 1;
    m_cup = CreateBlock(block.Line(), blockkind::kFaradayCup, nullptr, &block);
    relayOut();
    steps.RefreshViews();
}

ChargeStatePlotScope::~ChargeStatePlotScope()
{
    CalculatedFragmentStore& store = storeOf(m_state);
    BeamLine* line = m_cup ? &m_cup->Line() : nullptr;
    store.fragments.clear();
    store.rateSum = 0.0;
    m_options.option.Display_ChargeState = m_chargeState;
    delete m_cup;
    relayOut();
    m_steps.RefreshViews();
    store.fragments = std::move(m_kept);
    store.rateSum = m_rateSum;
    m_state.KeepListsFlag = m_keepLists;
    if (line)
        line->Optics().changed = m_lineChanged;
    m_steps.StoreRestored();
}

void ChargeStatePlotScope::relayOut()
{
    if (m_setup.calcBlock && m_setup.line)
        m_setup.calcBlock->Recount(*m_setup.line);
}

int PrepareDistributionRun(int kind, CalculationState& state, Options& options, LineSetup& setup,
                           BLOCK& block, DistributionCommandSteps& steps,
                           std::unique_ptr<ChargeStatePlotScope>& scope)
{
    if (kind == kChargeStateKind) {
        scope = std::make_unique<ChargeStatePlotScope>(state, options, setup, block, steps);
        if (setup.settingFragment && setup.projectile) {
            Creglage& current = SelectedFragment(setup);
            current.Assign(*setup.settingFragment);
            current.SetChargeStatesFromOptions();
            steps.CalculateOneNucleus();
            current.AssignFullyStripped(*setup.projectile);
            steps.CalculateOneNucleus();
        }
    }
    const int n = steps.EnsureCalculatedFragment();
    if (n < 0) {
        scope.reset();
        return n;
    }
    return std::min(n, static_cast<int>(options.option.Plots_N_distributions));
}

std::optional<int> SelectionPlotPosition(const BeamLine& line, const std::string& name)
{
    if (name.empty())
        return std::nullopt;
    const int number = std::atoi(name.c_str() + 1);
    int position = 1;
    for (const BLOCK* b = line.StripperAsBlock(); b; b = NextNonFitBlock(b), ++position)
        if (b->IsEnabled() && b->GetLetter() == name[0] && b->IndexAmongKind(nullptr) == number)
            return position;
    return std::nullopt;
}

} // namespace zefo
