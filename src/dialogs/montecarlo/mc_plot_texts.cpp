/*
 * Turns the settings of a Monte Carlo run into the window's words and markers. One constant table
 * of quantities, indexed by kind, feeds the axis titles, the gate text and the deposition legend,
 * and its clip columns also bound the frame in the run. The builders keep no state of their own:
 * they read the dialog's values, the options and the beam line, and return strings, titles or
 * marker lists. The second label line and the envelope markers walk the enabled blocks from the
 * stripper on, so both follow the order of the line.
 */
#include "dialogs/montecarlo/mc_plot_texts.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_GFS.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/line_positions.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "numerics/MATRIX.h"
#include "options/s_option.h"
#include "plot/ClassLegendMode29.h"
#include "transport/block_steps.h"

#include <algorithm>

namespace zefo {

namespace {

// The row position is the quantity kind, so rows cannot be moved or inserted without changing the
// mckind numbers too. The last two columns are applied at the end of Run::setRanges: a frame of
// -10..70 MeV/u on an energy axis, for example, is cut to 0..70.
constexpr std::array<McQuantity, mckind::kCount> kMcQuantities{{
    {"X [mm]", "X", "mm", -1000, 1000},
    {"X'(Theta) [mrad]", "X'", "mrad", -10000, 10000},
    {"Y [mm]", "Y", "mm", -1000, 1000},
    {"Y'(Phi) [mrad]", "Y'", "mrad", -10000, 10000},
    {"dP/P [%]", "dP", "%", -100, 100},
    {"Radial [mm]", "Rad", "mm", -1000, 1000},
    {"Angle [mrad]", "Ang", "mrad", -10000, 10000},
    {"Energy [MeV/u]", "E", "MeV/u", 0, 10000},
    {"TKE [MeV]", "TKE", "MeV", 0, 1e6},
    {"Momentum [MeV/c]", "P", "MeV/c", 0, 1e7},
    {"Brho [T*m]", "Br", "T*m", 0, 100},
    {"Erho [MJ/C]", "Er", "MJ/C", 0, 1e6},
    {"Energy Loss [MeV]", "dE", "MeV", 0, 1e5},
    {"Range [mm]", "Rng", "mm", 0, 1e5},
    {"Length [m]", "L", "m", 0, 1000},
    {"Z [mm]", "Z", "mm", 0, 1e7},
    {"Time of flight [ns]", "ToF", "ns", 0, 10000},
    {"Length [m]", "L", "m", 0, 10000},
    {"Velocity   [cm/ns]", "V", "cm/ns", 0, 10000},
    {"Velocity_Z [cm/ns]", "Vz", "cm/ns", -10000, 10000},
    {"Velocity_X [cm/ns]", "Vx", "cm/ns", -10000, 10000},
    {"Velocity_Y [cm/ns]", "Vy", "cm/ns", -10000, 10000},
    {"Velocity_XY [cm/ns]", "Vxy", "cm/ns", -10000, 10000},
    {"Mass (amu)", "M", " ", 0, 500},
    {"A (mass number)", "A", " ", 0, 500},
    {"Z (atomic number)", "Z", " ", 0, 200},
    {"N (neutron number)", "N", " ", 0, 300},
    {"q (ion charge)", "q", " ", 0, 200},
    {"Z-q", "Z-q", " ", -1, 100},
    {"A/q", "A/q", " ", 0.1, 200},
    {"A-2q", "A-2q", " ", -100, 300},
    {"A-3q", "A-3q", " ", -200, 300},
}};

// Indexed by mechanism number. The bound 12 is written out in McMechanismShortName, so the list
// and that check have to grow together; the last three entries, 9..11, are the ones the run treats
// as secondary targets.
constexpr const char* kMechanismShortNames[] = {"ProjFrag", "FusRes",  "FusFis",   "CoulFis",  "AFlow",   "AFmid",
                                                "AFhigh",   "TwoBody", "ISOL",     "SecTarg1", "SecTarg2", "SecTarg3"};

constexpr const char* kSourceModeNames[] = {"One selected fragment", "Isotope Group", "List of isotopes",
                                            "Ions rays after target"};

// The letters listed in label line 2 before the list is cut.
constexpr int kConfigLetters = 26;

// A missing block gives an empty string, because the result goes straight into "%s" formats, where
// a null pointer is not allowed.
const char* mcBlockName(const BLOCK* block) { return block ? block->GetName() : ""; }

} // namespace

const std::array<McQuantity, mckind::kCount>& McQuantityTable() { return kMcQuantities; }

const McQuantity& McQuantityOf(int kind)
{
    // The range check comes before the cast, since a negative kind would turn into a huge index.
    // Both -1 and 40 end up at row 0, "X [mm]".
    return kMcQuantities[static_cast<std::size_t>(kind >= 0 && kind < mckind::kCount ? kind : 0)];
}

const char* McMechanismShortName(int mechanism)
{
    return mechanism >= 0 && mechanism < 12 ? kMechanismShortNames[mechanism] : "";
}

const char* McSourceModeName(int mode) { return mode >= 0 && mode < 4 ? kSourceModeNames[mode] : ""; }

McAxisFlags McAxisFlags::Of(int xKind, int yKind)
{
    // Y is flagged only when X is not of the same kind, so two deposition axes count once. Count()
    // therefore reaches 2 only when one axis is deposition and the other envelope, the mix that
    // Run::Go refuses.
    McAxisFlags f;
    f.xDeposition = xKind == mckind::kDeposition;
    f.yDeposition = !f.xDeposition && yKind == mckind::kDeposition;
    f.xEnvelope = xKind == mckind::kEnvelope;
    f.yEnvelope = !f.xEnvelope && yKind == mckind::kEnvelope;
    return f;
}

int McAxisFlags::PlotKind() const
{
    if (Deposition())
        return kMcPlotDeposition;
    return Envelope() ? kMcPlotEnvelope : kMcPlotTransmission;
}

std::string McWindowTitle(const McTextInput& in, const s_option& option)
{
    // The fragment's own name is used in source mode 0 only; if that mode has no fragment, the
    // title falls back to the mode's name.
    const std::string name = in.sourceMode == 0 && in.fragment ? in.fragment->Name(10)
                                                               : std::string(McSourceModeName(in.sourceMode));
    const char* method = in.plotKind == kMcPlotTransmission ? "Monte Carlo" : "MC";
    // " Yield " needs both a source mode other than 0 and the cross-section option; a single
    // fragment is titled as transmission whatever the option says.
    const char* value = in.sourceMode != 0 && option.MC_options_CS_use != 0 ? " Yield " : "Transmission";
    std::string title = StringPrintf("%s : %s %s Plot", name.c_str(), method, value);
    if (in.plotKind == kMcPlotDeposition) {
        title += " - Energy Deposition";
    } else if (in.plotKind == kMcPlotEnvelope) {
        title += " - Envelope ";
        // The gates matter to the title only when all rays are shown, where they tell passed rays
        // from the rest. A show option other than 0 or 1 adds nothing after " - Envelope ".
        bool anyGate = false;
        if (in.gates)
            for (const o_gate& g : *in.gates)
                anyGate = anyGate || g.IsSet();
        if (option.MC_options_Envelope_show == 1)
            title += anyGate ? "(all + gates for passed)" : "(all)";
        else if (option.MC_options_Envelope_show == 0)
            title += "(only passed)";
    }
    return title;
}

namespace {

// Builds one axis title from its own component; the partner is looked at only to choose between
// "into" and "after". A difference gives "\"A\" vs \"B\": Time of flight [ns]", a plain quantity
// gives "after \"A\": X [mm]".
std::string mcAxisTitle(const TransPlot_component& own, const TransPlot_component& partner)
{
    const McQuantity& q = McQuantityOf(own.kind);
    if (mckind::IsDifference(own.kind)) {
        // Only a time of flight can be measured against the RF signal; the flag is ignored for the
        // other differences, which name their STOP block.
        const char* stop = own.kind == mckind::kTimeOfFlight && own.rfFlag
                               ? "RF-signal"
                               : mcBlockName(own.Block(TransPlot_component::kStop));
        return StringPrintf("\"%s\" vs \"%s\": %s", mcBlockName(own.Block(TransPlot_component::kStart)), stop,
                            q.title);
    }
    // Quantities that arise inside a layer read "into". The partner of a deposition axis does as
    // well, since it is plotted against the depth in that layer.
    const bool into = own.kind == mckind::kEnergyLoss || own.kind == mckind::kRange ||
                      own.kind == mckind::kDeposition || partner.kind == mckind::kDeposition;
    return StringPrintf("%s \"%s\": %s", into ? "into" : "after", mcBlockName(own.Block(TransPlot_component::kBlock)),
                        q.title);
}

} // namespace

std::pair<std::string, std::string> McAxisTitles(const TransPlot_component& x, const TransPlot_component& y,
                                                 bool envelopeMode)
{
    if (envelopeMode)
        return {McQuantityOf(x.kind).title, McQuantityOf(y.kind).title};
    // The components are swapped in the second call, so each axis sees the other as its partner.
    return {mcAxisTitle(x, y), mcAxisTitle(y, x)};
}

std::string McLabelLine0(const McTextInput& in, const Cproj& beam, const BeamLine& line, const s_option& option)
{
    std::string text = beam.LabelWithEnergy(0) + " + ";
    if (const BLOCK_Compound_CS* target = line.TargetBlock())
        text += target->Material().FormulaText(3);
    // A stripper of zero thickness stays in the line as a block but has no material to name, so it
    // is left out of the list.
    if (const BLOCK_Stripper* stripper = line.StripperBlock(); stripper && stripper->GetThickness() > 0.0)
        text += "," + stripper->Material().FormulaText(3);
    // The charge-state option shifts the code given to Name: 10 with the option at 0, 12 with it
    // at 1. Without a fragment the name is empty and the sentence around it stays.
    const std::string name = in.fragment ? in.fragment->Name(10 + 2 * option.Display_ChargeState) : std::string();
    text += StringPrintf(";  Transmitted Fragment %s ", name.c_str());
    // "(beam)" needs mechanism 0 as well as the beam's nucleus; the same nucleus made by another
    // mechanism shows that mechanism's short name.
    if (in.fragmentIsBeam && in.mechanism == 0)
        text += "(beam)";
    else
        text += StringPrintf("(%s)", McMechanismShortName(in.mechanism));
    text += StringPrintf(";  Optics Order: %d", option.MC_options_HighOrder);
    return text;
}

std::string McLabelLine0InputRays(const std::string& inputRaysFile, int rays, const s_option& option)
{
    // The stripped name is a temporary string that lives until the end of this full expression, so
    // its c_str() is valid during the formatting but must not be kept.
    return StringPrintf("Input rays file: \"%s\";   Number of rays: %d;  Optics Order: %d",
                        StripPathAndExtension(inputRaysFile, 0).c_str(), rays, option.MC_options_HighOrder);
}

std::string McLabelLine2(const McTextInput& in, const BeamLine& line, const s_option& option,
                         const std::string& lastBlockName, int leftOut)
{
    // Only the value 1 reads "ON"; any other value of either switch reads "Off".
    std::string text = StringPrintf("AngAccept: %s;   Bounds: %s;   \"%s\" - last block for MC calc;  ",
                                    option.MC_options_ang_acceptance == 1 ? "ON" : "Off",
                                    option.MC_options_Use_bore == 1 ? "ON" : "Off", lastBlockName.c_str());
    bool named = false;
    if (in.gates) {
        // The loop ends at the first gate that is set, and gates are numbered from 1 in the text:
        // with the second and fourth set, only "Gate 2" is described.
        for (int k = 0; k < 4 && !named; ++k) {
            o_gate gate = (*in.gates)[static_cast<std::size_t>(k)];   // a copy: the mode is read without repair
            if (!gate.IsSet())
                continue;
            text += StringPrintf("Gate %d: \"%s\" (%s)", k + 1, McQuantityOf(gate.Component().kind).title,
                                 gate.Normalize(false) == 1 ? "AND" : "NOT");
            named = true;
        }
    }
    if (!named)
        text += "no gates";
    text += ";  Config: ";
    int letters = 0;
    for (BLOCK* b = NextEnabledBlockSkipFit(line.StripperAsBlock()); b && !IsAfterFaradayCup(b);
         b = NextEnabledBlockSkipFit(b)) {
        // The test comes before the append, so a line of exactly 26 blocks is listed in full and
        // the dots appear only when a 27th block exists.
        if (letters == kConfigLetters) {
            text += "...";
            break;
        }
        text += StringPrintf("%c", b->GetLetter());
        ++letters;
    }
    // Isotopes whose rays cannot be made (ISOL production, no record in a secondary target) are left out
    // of the run instead of failing the window; say how many.
    if (leftOut > 0)
        text += StringPrintf(";  Left out: %d isotope(s) without rays", leftOut);
    return text;
}

// The pointer refers to a layer held by the block or its gas, so the caller must not delete it or
// keep it longer than the block. The type tests justify the static casts below them and have to
// stay in front of them.
const Compound* McAxisMaterial(const BLOCK* block)
{
    if (!block)
        return nullptr;
    if (block->IsType11())
        return static_cast<const BLOCK_GFS*>(block)->GetGas(false);
    if (block->IsMatter())
        return &static_cast<const BLOCK_Compound*>(block)->Material();
    return nullptr;
}

double McRangeBand(const TransPlot_component& axis)
{
    // The tiny value stands for "no band" while remaining above zero. Run::Go puts half of the
    // result on each side of the axis value.
    if (axis.kind != mckind::kRange)
        return 1e-10;
    // A gas-filled separator with its filling off has no layer: the band stays as thin as for other axes.
    const Compound* layer = McAxisMaterial(axis.Block(TransPlot_component::kBlock));
    return layer ? layer->ThicknessInUnit(6) : 1e-10;
}

std::unique_ptr<ClassLegendMode29> McDepositionLegend(int xKind, int yKind)
{
    const McQuantity& x = McQuantityOf(xKind);
    const McQuantity& y = McQuantityOf(yKind);
    return std::make_unique<ClassLegendMode29>("Edeposition", "MeV/particle", x.shortName, x.unit, y.shortName,
                                               y.unit);
}

// The lower bound of 1 prevents a division by zero. The division drops the remainder: 3 pixels
// give 3333 bins.
int McEnvelopeBins(int mcPixel) { return 10000 / std::max(mcPixel, 1); }

std::vector<BlockPlotPosition> McEnvelopeMarkers(const BeamLine& line, const BLOCK* envelopeBlock,
                                                 int partnerKind, int xyOrientation)
{
    // Picks which aperture sets the marker heights: 0 for x, 1 for y, -1 for partners that are not
    // positions. With -1 the blocks keep the wide default limits below.
    const int edge = partnerKind == mckind::kX ? 0 : partnerKind == mckind::kY ? 1 : -1;
    std::vector<BlockPlotPosition> markers;
    double pos = 0.0;
    for (BLOCK* b = NextEnabledBlockSkipFit(line.StripperAsBlock()); b; b = NextEnabledBlockSkipFit(b)) {
        double lo = -100000.0, hi = 100000.0;
        if (edge >= 0 && b->IsOptic()) {
            const s_slit_one& xs = b->Plane(0).Slit();
            const s_slit_one& ys = b->Plane(1).Slit();
            double ax = xs.GetLimitA(), ay = ys.GetLimitA(), bx = xs.GetLimitB(), by = ys.GetLimitB();
            // The A pair and the B pair are each turned as one point, because a rotated frame
            // mixes x and y. Entries 0 and 2 carry the two positions.
            if (xyOrientation == 0) {
                // The aperture limits as the line's frame sees them.
                VECTOR in(4), out(4);
                const auto turn = [&](double& px, double& py) {
                    in(0, 0) = px;
                    in(2, 0) = py;
                    RotateCoordinates(in, out, b->GetFrameRotation(), 1);
                    px = out(0, 0);
                    py = out(2, 0);
                };
                turn(ax, ay);
                turn(bx, by);
            }
            lo = edge == 0 ? ax : ay;
            hi = edge == 0 ? bx : by;
        }
        int kind = b->GetKind();
        // A drift block run as a multipole or electrostatic quadrupole gets marker kind 18 in
        // place of the drift's kind. Only the local copy changes; the stop test below asks the
        // block itself.
        if (kind == blockkind::kDrift) {
            const int mode = static_cast<const BLOCK_Drift*>(b)->GetDriftMode();
            if (mode == BLOCK_Drift::kMultipole || mode == BLOCK_Drift::kElectrostaticQuadrupole)
                kind = 18;
        }
        const double length = b->GetLength(false);
        // The marker is drawn 0.01 m short at both ends so that neighbours stay apart: a 2 m block
        // starting at 5 m covers 5.01..6.99. The min and max are needed because a rotation can
        // swap the order of the two limits.
        markers.emplace_back(kind, b->GetName(), pos + 0.01, pos + length - 0.01, std::min(lo, hi),
                             std::max(lo, hi));
        pos += length;
        // Tested after the marker is added, so the envelope block or Faraday cup that ends the
        // walk is marked too.
        if (b == envelopeBlock || b->GetKind() == blockkind::kFaradayCup)
            break;
    }
    return markers;
}

} // namespace zefo
