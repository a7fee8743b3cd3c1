/*
 * Carries out one Monte Carlo run from the dialog: it checks the request, fills a window with one
 * entry per isotope, finds the axis ranges and hands the window back ready to draw. Run::Go drives
 * the steps in a fixed order: checks, entries, reaction kinematics, preparation of the isotopes, a
 * short trial run, then the frame. Each step relies on what the one before left in the plot or in
 * the Run object's range, band and result members. Adding to the previous window stops after the
 * kinematics and keeps that window's frame and labels. Messages, progress and windows go through
 * the host.
 */
#include "dialogs/montecarlo/monte_carlo_run.h"

#include "base/missing_value.h"
#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/MatrixKinem.h"
#include "beamline/line_in_force.h"
#include "beamline/line_positions.h"
#include "beamline/reaction_blocks.h"
#include "dialogs/montecarlo/conjugate_kinematics.h"
#include "dialogs/montecarlo/mc_plot_texts.h"
#include "montecarlo/MC_TransPlot.h"
#include "montecarlo/McIsotope.h"
#include "montecarlo/mc_event.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/range_energy.h"
#include "nucdata/reaction_mechanism.h"
#include "numerics/Contour.h"
#include "numerics/distribution.h"
#include "numerics/random_numbers.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "reactions/fission/FissileNucleus.h"
#include "reactions/kinematics/ReactionCinematique.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/D2calc.h"
#include "transport/FragmentTransport.h"
#include "transport/SecondaryTargetLists.h"
#include "transport/fragment_values.h"
#include "transport/transport_in_force.h"

#include <algorithm>
#include <cmath>

namespace zefo {

TransPlotWeighting IsotopeWeighting(const CalculationContext& calc)
{
    // A line without a target, or a setup without a beam, leaves the matching member at its
    // default. A negative first column is raised to 0.
    TransPlotWeighting weighting;
    // The target's group of result columns: its transmission and, eight columns on, its secondary-reaction
    // coefficient. The events of an isotope start at its production, so its weight is the rate produced
    // (what the isotope's rate at the line's end would be without the line's losses); the events themselves
    // make the losses up to the plot's block.
    if (const BLOCK_Cible* target = calc.line().TargetBlock())
        weighting.firstResultColumn = std::max(target->GetFirstColumn(), 0);
    if (const Cproj* beam = calc.setup.projectile.get())
        weighting.beamIntensity = beam->GetPps();
    // An isotope of the one-fragment and list runs holds no transmission yet: it is transported with its
    // own production mechanism.
    weighting.recomputeTransmission = [calc](Ccalc& fragment) {
        TransportFragment(calc.WithMechanism(std::max(fragment.GetMechanism(), 0)), fragment, nullptr, nullptr, 0, 1,
                          1);
    };
    return weighting;
}

// Maps a deviate in 0..1 to an entry index. The result can equal n at the very top of the scale,
// so the caller has to check it: with n = 3, u = 0.5 gives 16384 * 3 / 32767 = 1, while r = 32767
// gives 3.
unsigned McPreRunIndex(double u, unsigned n)
{
    // The index was once drawn from a generator of 15 bits (0..32767); the program's generator gives a
    // uniform deviate, which is put on the same 15-bit scale so the formula keeps its meaning.
    const auto r = static_cast<std::uint32_t>(std::floor(u * 32768.0));
    // The product is formed in 32 bits, which holds for n up to about 131000 entries.
    return static_cast<std::uint32_t>(r * n) / 32767u;
}

namespace {

constexpr const char* kRunErrorCaption = "Error!";
constexpr const char* kRunCheckSettings = "check settings!";
constexpr const char* kRunNoYieldCaption = "No yield for setting fragment!";
// Upper bounds on the trials; a run normally ends earlier, once enough rays are accepted.
constexpr int kPreRunTrials = 50000;
constexpr int kEnvelopeTrials = 5000;
// Tied to the progress formulas in preRun: accepted * 2 reaches 100 at 50 rays, and accepted * 10
// does so at 10 envelope rays. Changing a limit means changing its factor.
constexpr int kPreRunAccepted = 50;
constexpr int kEnvelopeAccepted = 10;
// Main-window commands.
constexpr int kRunCmMenuTexts = 26203;
constexpr int kRunCmClearRates = 26208;
// Sent by checkSecondaryTargets to calculate the missing parent yields between the two nuclei
// stored in previousArea.
constexpr int kRunCmPreviousArea = 18872;

// The indices 9..11 stand for the three secondary targets; subtracting 9 gives the slot 0..2 used
// for the flags, the blocks and the lists of produced nuclei.
bool isSecondaryTargetMechanismIndex(int mechanism) { return mechanism >= 9 && mechanism <= 11; }

// The block that stands for an axis: its block, or for the differences the earlier of START and STOP.
BLOCK* runAxisBlock(const BeamLine& line, const TransPlot_component& axis)
{
    if (mckind::IsDifference(axis.kind))
        return line.EarlierOfTwoBlocks(axis.Block(TransPlot_component::kStart),
                                       axis.Block(TransPlot_component::kStop));
    return axis.Block(TransPlot_component::kBlock);
}

// The smallest and largest bin value of a depth profile.
void widenByProfile(const distribution* profile, double& lo, double& hi)
{
    // A missing profile leaves the limits alone. The limits are widened in place, so calls for
    // successive rays add up to one common range.
    if (!profile)
        return;
    for (int k = 0; k < profile->GetNumberOfBins(); ++k) {
        const double v = profile->GetBin(k);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
}

// The state of a single run. The references bind to the caller's dialog, context and host, which
// must outlive the object, and the ranges and result start fresh, so each run needs a new Run.
// Some steps write back through these references, for instance clearing the dialog's writeRays or
// changing options.
class Run {
public:
    Run(McRunDialogState& dialog, const McRunContext& context, McRunHost& host)
        : d(dialog), c(context), h(host), options(context.options), option(context.options.option),
          line(context.calc.line()), store(CalculatedFragments(context.calc.state))
    {
    }

    McRunResult Go();

private:
    // Shows the box, marks the run as refused and returns 0, so a bool check can write "return
    // refuse(...)" and yield false.
    int refuse(const char* caption, const char* text, unsigned icon = MB_ICONSTOP)
    {
        h.MessageBox(caption, text, MB_OK | icon);
        result.outcome = McRunOutcome::Refused;
        return 0;
    }
    bool checkSources();
    bool checkSecondaryTargets();
    void makeEntries(TMyPlot& plot, bool newWindow);
    MC_TransPlot* makeEntry(std::unique_ptr<Ccalc> fragment, RayTransport* transport, bool newWindow) const;
    void attachKinematics(TMyPlot& plot);
    void preRun(TMyPlot& plot, McRunWindow& window);
    void setRanges(TMyPlot& plot);

    McRunDialogState& d;
    const McRunContext& c;
    McRunHost& h;
    Options& options;
    s_option& option;
    BeamLine& line;
    CalculatedFragmentStore& store;
    McAxisFlags flags;
    int plotKind = kMcPlotTransmission;
    McRunResult result;
    // The bands stay at this thin default until Go reads them from the blocks; setRanges uses them
    // as the least upper limit of a Range axis.
    double bandX = 1e-10, bandY = 1e-10;
    // The limits start inverted so that the first accepted value replaces both of them.
    double xmin = 1e50, xmax = -1e50, ymin = 1e50, ymax = -1e50;
};

bool Run::checkSources()
{
    // Top() and SecondTop() give the last index, not a count, so a negative value means an empty
    // store. Each test applies to the source mode that reads that store.
    if (d.sourceMode == 1 && store.Top() < 0)
        return refuse(kRunErrorCaption, "There are not fragments with calculated transmission!\nCheck file!");
    if (d.sourceMode == 2 && store.SecondTop() < 0)
        return refuse(kRunErrorCaption, "There are not fragments the List of isotopes!\nCheck file!");
    if (d.sourceMode == 3 && c.inputRays <= 0)
        return refuse(kRunErrorCaption, "There are not rays in the file!\nCheck file!");
    return true;
}

// Makes sure that fragments born in a secondary target can be followed: the method must be 2,
// neither axis may lie before that target, and the parent yields must exist. It returns false with
// the outcome already set, and may offer to change the method or calculate the yields first.
bool Run::checkSecondaryTargets()
{
    std::array<bool, 3> used{};
    // The start key, 101000, is above any real Z * 100 + N (Z = 92 with N = 146 gives 9346), so
    // the first matching fragment replaces it.
    int bestKey = 1000 * 100 + 1000;
    std::unique_ptr<Celement> best;
    if (d.sourceMode == 1) {
        for (int i = 0; i <= store.Top(); ++i) {
            const Ccalc& f = store.Entry(i);
            const int m = f.GetMechanism();
            if (!isSecondaryTargetMechanismIndex(m))
                continue;
            used[static_cast<std::size_t>(m - 9)] = true;
            // The fragment with the smallest key is kept, over all three targets together; it
            // later serves as the probe in findYield and as the far corner of the area
            // calculation.
            const int key = f.GetZ() * 100 + f.GetN();
            if (key < bestKey) {
                bestKey = key;
                best = std::make_unique<Celement>(f);
            }
        }
    } else if (d.sourceMode == 3 && isSecondaryTargetMechanismIndex(d.mechanism) && d.fragment) {
        // A rays file brings no list of fragments, so the dialog's own fragment and mechanism take
        // the place of the stored ones.
        used[static_cast<std::size_t>(d.mechanism - 9)] = true;
        best = std::make_unique<Celement>(*d.fragment);
    }
    if (!used[0] && !used[1] && !used[2])
        return true;

    if (options.secondaryTarget.method != 2) {
        const int answer = h.MessageBox("Fragment production in materials",
                                        "\"Dispersion\" method should\nbe set for fragment production\nin material "
                                        "for the MC case.\nDo you want to correct that?",
                                        MB_YESNO | MB_ICONQUESTION);
        if (answer != IDYES) {
            result.outcome = McRunOutcome::Stopped;
            return false;
        }
        // Accepting the change still ends this run: the two commands are sent, the method is set,
        // the settings dialog opens, and the user has to start the run again.
        h.SendMainWindow(kRunCmMenuTexts);
        h.SendMainWindow(kRunCmClearRates);
        options.secondaryTarget.method = 2;
        h.SecondaryTargetDialog();
        result.outcome = McRunOutcome::SecondaryTargetSet;
        return false;
    }
    for (int k = 0; k < 3; ++k) {
        if (!used[static_cast<std::size_t>(k)])
            continue;
        BLOCK* secondary = NthCountedBlock(line, k);
        if (!secondary) {
            result.outcome = McRunOutcome::Stopped;
            return false;
        }
        for (const TransPlot_component* axis : {&d.x, &d.y}) {
            BLOCK* b = runAxisBlock(line, *axis);
            // A block that coincides with the secondary target is accepted; only one that comes
            // earlier is refused, because the fragment does not exist there yet. An axis without a
            // block is skipped.
            if (b && line.EarlierOfTwoBlocks(b, secondary) != secondary) {
                h.MessageBox("Wrong settings!", "Selected block\ncan not be before\nthe secondary target!",
                             MB_OK | MB_ICONSTOP);
                result.outcome = McRunOutcome::Refused;
                return false;
            }
        }
        // The list pointer is read again at each call, since the area calculation further down can
        // fill or replace the lists between the two uses.
        const auto findYield = [&] {
            SecondaryTargetLists* lists = c.calc.state.secondaryTargetLists.get();
            return lists && best && lists->produced[static_cast<std::size_t>(k)].Find(*best) != nullptr;
        };
        if (findYield())
            continue;
        const int answer = h.MessageBox(kRunNoYieldCaption,
                                        "For fragment production in material\npreliminary it is necessary to "
                                        "calculate\nparent nucleus intesities.\nCalculate them now?",
                                        MB_YESNO | MB_ICONQUESTION);
        if (answer != IDYES) {
            result.outcome = McRunOutcome::Stopped;
            return false;
        }
        // The area calculation spans the beam nucleus and the kept fragment.
        if (const Celement* beam = c.calc.beam())
            c.previousArea[0] = {beam->GetZ(), beam->GetN()};
        if (best)
            c.previousArea[1] = {best->GetZ(), best->GetN()};
        // The time display is switched off during the calculation and the user's setting is put
        // back right after it.
        const int showTime = option.Display_ShowTime;
        option.Display_ShowTime = 0;
        h.SendMainWindow(kRunCmPreviousArea);
        option.Display_ShowTime = showTime;
        // The calculation gives no direct answer, so its success is judged by looking for the kept
        // fragment once more.
        if (!findYield()) {
            h.MessageBox(kRunNoYieldCaption, "Check settings!", MB_OK | MB_ICONSTOP);
            result.outcome = McRunOutcome::Refused;
            return false;
        }
    }
    return true;
}

// Joins a fragment with the settings common to all entries of the run: axes, gates, location
// blocks and ray source.
MC_TransPlot* Run::makeEntry(std::unique_ptr<Ccalc> fragment, RayTransport* transport, bool newWindow) const
{
    auto* entry = new MC_TransPlot(std::move(fragment), transport);
    entry->axes = {d.x, d.y};
    entry->componentKinds = {d.x.kind, d.y.kind};
    entry->gates = c.gates;
    // Rays are written for a new window only. The entry keeps a pointer to the context's rayFile,
    // so that object must outlive the entry's use of it.
    entry->rayFile = newWindow ? &c.rayFile : nullptr;
    entry->rayFileFlag = newWindow ? d.writeRays : 0;
    entry->locationBlocks = d.locationBlocks;
    entry->inputRays = d.sourceMode == 3;
    if (entry->inputRays)
        entry->inputRaysFile = c.inputRaysFile;
    return entry;
}

// Fills the plot with entries: one for source modes 0 and 3, one per stored fragment for modes 1
// and 2. result.window must be set beforehand, because the transport is taken from it.
void Run::makeEntries(TMyPlot& plot, bool newWindow)
{
    RayTransport* transport = result.window->Transport();
    const bool listMode = d.sourceMode == 1 || d.sourceMode == 2;
    // The stores report their last index, hence the + 1. This is the number of candidates; fewer
    // entries may be added.
    const int count = d.sourceMode == 1 ? store.Top() + 1 : d.sourceMode == 2 ? store.SecondTop() + 1 : 1;
    plot.AllocTransPlots(count);
    const auto add = [&](std::unique_ptr<Ccalc> fragment) {
        // A fragment counts as an entry only when the plot accepts it with a positive return
        // value.
        if (plot.AddTransPlot(makeEntry(std::move(fragment), transport, newWindow), c.weighting) > 0)
            ++result.entries;
    };
    if (!listMode) {
        if (!d.fragment)
            return;
        // Rays read from a file are given mechanism 0 whatever the dialog shows, both in the
        // construction and in the explicit set after it.
        auto fragment = std::make_unique<Ccalc>(c.calc.setup, d.sourceMode == 3 ? 0 : d.mechanism, *d.fragment);
        fragment->SetMechanism(d.sourceMode == 3 ? 0 : d.mechanism);
        add(std::move(fragment));
        return;
    }
    const Celement* beam = c.calc.beam();
    for (int i = 0; i < count; ++i) {
        // The gauge moves on each tenth fragment only. With i = 10 of 40 it shows 1100 / 40 = 27
        // percent.
        if (i % 10 == 0) {
            h.GaugeMessage(StringPrintf(newWindow ? "Construction: %d from %d" : "Construction:  %d from %d", i + 1,
                                        count));
            h.GaugePercent((i * 100 + 100) / count);
        }
        if (d.sourceMode == 1) {
            add(std::make_unique<Ccalc>(store.Entry(i)));
            continue;
        }
        // Works on a copy, so the beam flag and the recalculated values do not reach the stored
        // list.
        auto fragment = std::make_unique<Ccalc>(*store.secondFragments[static_cast<std::size_t>(i)]);
        const int m = fragment->GetMechanism();
        if (beam && fragment->SameNucleus(*beam) && m == 0)
            fragment->SetBeamFlag(true);
        // The values have to be calculated before the next test reads the cross section. An
        // isotope below 1e-90 could never be produced and gets no entry.
        FragmentValuesWithMechanism(c.calc, *fragment, m);
        if (fragment->GetValue(Ccalc::kCrossSectionTarget) >= 1e-90)
            add(std::move(fragment));
    }
}

// Gives the entries of two-body type mechanisms their reaction kinematics at the mid-target beam
// energy. It runs after the entries exist and before the isotopes are prepared; without a beam or
// a target it leaves the plot as it is.
void Run::attachKinematics(TMyPlot& plot)
{
    // The beam's energy in the middle of the target; the entries' preparation takes it there again.
    const Cproj* beam = c.calc.setup.projectile.get();
    const BLOCK_Cible* target = line.TargetBlock();
    if (!beam || !target)
        return;
    double E = EnergyAfterMaterial(options, c.calc.nuclear, *beam, beam->GetEnergy(), target->Material(),
                                   0.5 * target->Material().GetThicknessUnit3());
    // Written as a negated comparison so that NaN is caught along with a beam stopped in the
    // target; half of the initial energy is used then.
    if (!(E > 1e-5))
        E = 0.5 * beam->GetEnergy();
    const double beamMass_u = beam->GetBareIonMass(c.calc.nuclear, option);
    for (int i = 0; i < plot.GetTransPlotCount(); ++i) {
        MC_TransPlot* entry = plot.GetTransPlot(i);
        Ccalc* fragment = entry->Fragment();
        const int m = fragment ? fragment->GetMechanism() : -1;
        // Cleared first, so an entry that is skipped below carries no kinematics at all.
        entry->kinematics.reset();
        // A null fragment has m = -1, which the first test must reject before the pointer is
        // dereferenced. Zero from the host means that there is no conjugate fragment, and the
        // entry is passed over.
        if (!IsKinematicsMechanism(m) || h.PrepareConjugateKinematics(*fragment, m) == 0)
            continue;
        // Read directly after the preparation for this fragment, because the loop prepares the
        // host's matrix anew for the next one.
        const MatrixKinem* matrix = h.KinematicsMatrix();
        if (!matrix)
            continue;
        double entryEnergy = E;
        // Fusion-fission replaces the mid-target energy by a mean energy computed from the beam's
        // and the compound nucleus's bare masses; without a compound nucleus E is kept.
        if (m == kMechanismFusionFission)
            if (const FissileNucleus* compound = matrix->GetCompound())
                entryEnergy = FusionFissionMeanEnergy(E, beamMass_u,
                                                      compound->GetBareIonMass(c.calc.nuclear, option));
        entry->kinematics = ConjugateReactionKinematics(c.calc, *matrix, entryEnergy, m);
    }
}

// Sends a limited number of rays through randomly chosen entries to learn how wide the axes must
// be. It only widens the range members and counts rays; setRanges turns them into a frame. It
// stops at the accepted limit, at the trial limit, on Escape, or early when nothing gets through.
void Run::preRun(TMyPlot& plot, McRunWindow& window)
{
    const bool envelope = flags.Envelope();
    const int trials = envelope ? kEnvelopeTrials : kPreRunTrials;
    const auto n = static_cast<unsigned>(plot.GetTransPlotCount());
    const EnvelopeOptions envelopeOptions{option.MC_options_Envelope_show, option.MC_options_Use_bore, line.head()};
    int accepted = 0;
    for (int i = 0; i < trials; ++i) {
        result.trials = i + 1;
        const unsigned j = McPreRunIndex(c.random.uniform(), n);
        // Skips the index n that McPreRunIndex can return, and also covers an empty plot, where n
        // is 0. The trial still counts.
        if (j >= n)
            continue;
        MC_TransPlot* entry = plot.GetTransPlot(static_cast<int>(j));
        const int pct = i * 100 / trials;
        // True once per percent of the trials: each 500th of 50000, or each 50th of 5000.
        const bool checkpoint = (i * 100) % trials == 0;
        if (envelope) {
            if (!plot.RunEnvelopeEvent(entry, envelopeOptions)) {
                // Gives up when no ray has passed by the time the whole-number percentage reaches
                // 11, which is trial 550 of 5000 for an envelope.
                if (pct > 10 && accepted == 0)
                    break;
                if (checkpoint)
                    window.SetProgress(std::max(pct, accepted * 10));
                continue;
            }
            const double lo = plot.GetEnvelopeMin(), hi = plot.GetEnvelopeMax();
            // An event without a recorded extent leaves the range as it is but still counts as
            // accepted.
            if (!IsMissing(lo) && !IsMissing(hi)) {
                // The envelope's extent belongs to the partner axis, so an X envelope widens Y.
                // The envelope axis itself gets its range from the line's length in setRanges.
                double& mn = flags.xEnvelope ? ymin : xmin;
                double& mx = flags.xEnvelope ? ymax : xmax;
                mn = std::min(mn, lo);
                mx = std::max(mx, hi);
            }
            if (++accepted >= kEnvelopeAccepted)
                break;
            if (checkpoint) {
                if (h.Escape())
                    break;
                window.SetProgress(std::max(pct, accepted * 10));
            }
            continue;
        }
        double x = 0.0, y = 0.0;
        if (TransportRayThroughBlocks(*entry, x, y) <= 0) {
            if (pct > 10 && accepted == 0)
                break;
            if (checkpoint) {
                if (h.Escape())
                    break;
                window.SetProgress(std::max(pct, accepted * 2));
            }
            continue;
        }
        // The deposition axis is not widened here, because its range comes from the layer's
        // thickness. The depth profile of the other coordinate, slot 1 for Y and slot 0 for X,
        // sets the partner's range.
        if (flags.xDeposition || flags.yDeposition) {
            const McIsotope* iso = entry->isotope.get();
            if (iso && flags.xDeposition)
                widenByProfile(iso->depthProfiles[1].get(), ymin, ymax);
            else if (iso)
                widenByProfile(iso->depthProfiles[0].get(), xmin, xmax);
        } else {
            xmin = std::min(xmin, x);
            xmax = std::max(xmax, x);
            ymin = std::min(ymin, y);
            ymax = std::max(ymax, y);
        }
        ++accepted;
        window.SetProgress(std::max(pct, accepted * 2));
        if (accepted >= kPreRunAccepted)
            break;
    }
    result.accepted = accepted;
}

// Turns the limits found by preRun into the final frame. The order matters: margins first, then
// the fixed ranges of deposition and envelope axes, which must start exactly at 0, and the table's
// clip limits last, so nothing exceeds them.
void Run::setRanges(TMyPlot& plot)
{
    if (d.x.kind == mckind::kRange)
        xmax = std::max(xmax, bandX);
    if (d.y.kind == mckind::kRange)
        ymax = std::max(ymax, bandY);
    // With no accepted ray the limits are still inverted, so a wide range is used instead. On an X
    // axis it grows to -20000..20000 with the margins and is then clipped to -1000..1000 mm.
    if (result.accepted == 0) {
        xmin = ymin = -10000.0;
        xmax = ymax = 10000.0;
    }
    // Half the width is added on each side, so 10..20 becomes 5..25. The lower bound of 1e-5 keeps
    // the frame from collapsing when all the rays share one value.
    const double wx = std::max(xmax - xmin, 1e-5), wy = std::max(ymax - ymin, 1e-5);
    xmin -= wx / 2;
    xmax += wx / 2;
    ymin -= wy / 2;
    ymax += wy / 2;
    // Energy deposition: the depth into the layer. A gas-filled separator with its filling off has no layer:
    // the range found above stays.
    if (flags.xDeposition)
        if (const Compound* layer = McAxisMaterial(d.x.Block(TransPlot_component::kBlock))) {
            xmin = 0.0;
            // Ten percent beyond the layer: a thickness of 2 mm gives 0..2.2.
            xmax = 1.1 * layer->ThicknessInUnit(6);
        }
    if (flags.yDeposition)
        if (const Compound* layer = McAxisMaterial(d.y.Block(TransPlot_component::kBlock))) {
            ymin = 0.0;
            ymax = 1.1 * layer->ThicknessInUnit(6);
        }
    if (flags.Envelope()) {
        BLOCK* block = (flags.xEnvelope ? d.x : d.y).Block(TransPlot_component::kBlock);
        // One percent is added to the distance from the stripper, so the end of the envelope block
        // stays inside the frame.
        const double length = 1.01 * BlockDistance(line.StripperAsBlock(), block);
        (flags.xEnvelope ? xmin : ymin) = 0.0;
        (flags.xEnvelope ? xmax : ymax) = length;
    }
    const McQuantity& qx = McQuantityOf(d.x.kind);
    const McQuantity& qy = McQuantityOf(d.y.kind);
    xmin = std::max(xmin, qx.clipMin);
    xmax = std::min(xmax, qx.clipMax);
    ymin = std::max(ymin, qy.clipMin);
    ymax = std::min(ymax, qy.clipMax);

    plot.SetFrame(0, 1000, 900, 0, 2, xmin, xmax, ymin, ymax, false, true, false);
    // This is a toggle, so it must be called once on a new plot; a second call would undo it.
    if (plotKind == kMcPlotDeposition)
        plot.ToggleLogScale();
    result.xMin = xmin;
    result.xMax = xmax;
    result.yMin = ymin;
    result.yMax = ymax;

    // A contour just inside the frame, so that its statistics count the whole picture.
    const double dx = 0.005 * std::fabs(xmax - xmin), dy = 0.005 * std::fabs(ymax - ymin);
    // The corners are set 0.5 percent inside the frame: on an axis 0..200 they lie at 1 and 199.
    // The points go round in order, and the contour is closed before its statistics are computed.
    plot.contour = std::make_unique<Contour>();
    plot.contour->AddPoint(xmin + dx, ymin + dy, 1);
    plot.contour->AddPoint(xmin + dx, ymax - dy, 1);
    plot.contour->AddPoint(xmax - dx, ymax - dy, 1);
    plot.contour->AddPoint(xmax - dx, ymin + dy, 1);
    plot.contour->SetClosed(true);
    plot.ComputeContourStatistics();
}

McRunResult Run::Go()
{
    h.ShowCalculatedCount();
    if (!d.ready)
        return result;
    // From here on, an early return that sets no outcome of its own reports a refusal. Before this
    // point, a dialog that is not ready returns the default result.
    result.outcome = McRunOutcome::Refused;
    if (!h.CheckSettings() || !checkSources())
        return result;
    flags = McAxisFlags::Of(d.x.kind, d.y.kind);
    if (flags.Count() > 1) {
        refuse(kRunCheckSettings, "Energy deposition and envelope modes cannot work with each other!");
        return result;
    }
    // Holds the kind on the other axis of an envelope, or -1 without an envelope, which passes the
    // test below. Kinds 0..11, X to Erho, are accepted as partners.
    const int partner = flags.xEnvelope ? d.y.kind : flags.yEnvelope ? d.x.kind : -1;
    if (partner >= 12) {
        refuse(kRunCheckSettings, "The envelope mode can work only with some parameters.\nUse one of\nX,X',Y,Y',P,R,\n"
                               "A,E,TKE,M,Br,v");
        return result;
    }
    if (d.sourceMode == 0 && d.mechanism >= 2 && d.mechanism <= 7 && d.fragment) {
        // The angular choice is copied over the momentum choice in the shared options, so the
        // change remains after the run.
        option.MC_options_reaction_mom = option.MC_options_reaction_ang;
        if (h.PrepareConjugateKinematics(*d.fragment, d.mechanism) == 0) {
            refuse(kRunErrorCaption, "There is not a conjugate fission fragment for this case!");
            return result;
        }
    }
    if (!checkSecondaryTargets())
        return result;

    plotKind = flags.PlotKind();
    McRunWindow* previous = h.PreviousWindow();
    const bool addToPrevious = previous && d.addToPrevious;
    const bool listMode = d.sourceMode == 1 || d.sourceMode == 2;
    h.GaugeCreate("Isotopes for MC");
    if (listMode) {
        h.GaugeStart();
        h.GaugePercent(0);
    }
    McTextInput texts;
    texts.sourceMode = d.sourceMode;
    texts.plotKind = plotKind;
    texts.fragment = d.fragment;
    texts.mechanism = d.mechanism;
    texts.fragmentIsBeam = d.fragment && c.calc.beam() && d.fragment->SameNucleus(*c.calc.beam());
    texts.x = d.x;
    texts.y = d.y;
    texts.gates = &c.gates;

    McRunWindow* window = nullptr;
    if (addToPrevious) {
        window = previous;
        result.window = window;
        TMyPlot& plot = window->Plot();
        // The old entries are removed before new ones are made, so the previous window changes its
        // isotopes but keeps its frame, titles and labels.
        plot.ClearTransPlots();
        plot.SetMonteCarloMode(d.sourceMode);
        window->Hide();
        makeEntries(plot, false);
        h.GaugeClose();
    } else {
        window = h.NewWindow(plotKind);
        result.window = window;
        window->SetTitle(McWindowTitle(texts, option));
        window->StartProgress();
        TMyPlot& plot = window->Plot();
        plot.SetKind(plotKind, options.plotDetectors.threshold);
        plot.SetMonteCarloMode(d.sourceMode);
        window->Hide();
        // The window stays hidden while the entries are built and is shown once the gauge has
        // closed.
        makeEntries(plot, true);
        h.GaugeClose();
        window->ShowAndInvalidate();
        if (plotKind == kMcPlotEnvelope) {
            BLOCK* envelopeBlock = (flags.xEnvelope ? d.x : d.y).Block(TransPlot_component::kBlock);
            plot.CreateEnvelopeProfile(0.0, BlockDistance(line.StripperAsBlock(), envelopeBlock),
                                       McEnvelopeBins(options.values.Plots_MCpixel));
            const auto markers = McEnvelopeMarkers(line, envelopeBlock, partner, option.MC_options_XY_orientation);
            plot.SetBlockPositions(markers);
        }
        // Cleared only after makeEntries has copied it into the entries, so this run writes its
        // rays and the next one does not unless asked again.
        d.writeRays = 0;
        if (plotKind == kMcPlotDeposition)
            plot.legend29 = McDepositionLegend(d.x.kind, d.y.kind);
    }
    window->Identification();
    TMyPlot& plot = window->Plot();
    // Has to come before InitMonteCarloIsotopes, which prepares the entries with the kinematics
    // attached to them.
    attachKinematics(plot);
    if (addToPrevious) {
        window->ShowMinimizedAndReset();
        result.outcome = McRunOutcome::AddedToPrevious;
    } else {
        const auto [xTitle, yTitle] = McAxisTitles(d.x, d.y, flags.Envelope());
        plot.SetAxisTitles(xTitle.c_str(), nullptr);
        plot.SetAxisTitles(nullptr, yTitle.c_str());
        if (d.sourceMode == 3)
            window->SetLabel(McLabelLine0InputRays(c.inputRaysFile, c.inputRays, option), 0);
        else if (const Cproj* beam = c.calc.setup.projectile.get())
            window->SetLabel(McLabelLine0(texts, *beam, line, option), 0);
        window->SetLabel(c.settingsSummary, 1);
        bandX = McRangeBand(d.x);
        bandY = McRangeBand(d.y);
        plot.SetXBand(bandX / 2, bandX / 2);
        plot.SetYBand(bandY / 2, bandY / 2);

        // Counted before the preparation, which can drop isotopes: 12 entries before and 10 after
        // give leftOut = 2.
        const int before = plot.GetTransPlotCount();
        // The flag marks the preparation alone and is cleared before the result is examined, so
        // the failure path leaves it off too.
        options.monteCarloMemory.preparingIsotopes = true;
        const int prepared = plot.InitMonteCarloIsotopes(h.Hooks());
        options.monteCarloMemory.preparingIsotopes = false;
        if (prepared < 0) {
            // The box has told why; a window without frame or isotopes would only confuse.
            window->Close();
            // The window has just been closed, so the caller must not receive it; it is not
            // remembered by the host either.
            result.window = nullptr;
            result.outcome = McRunOutcome::InitFailed;
            return result;
        }
        result.leftOut = before - plot.GetTransPlotCount();
        std::string lastBlock;
        // The name comes from the first entry, and each pointer on the way may be null; the label
        // then shows an empty name.
        if (const MC_TransPlot* first = plot.GetTransPlot(0); first && first->isotope && first->isotope->lastNeeded)
            lastBlock = first->isotope->lastNeeded->GetName();
        // This label has to wait for the preparation, which supplies both the last block and the
        // number left out.
        window->SetLabel(McLabelLine2(texts, line, option, lastBlock, result.leftOut), 2);

        preRun(plot, *window);
        window->StopProgress();
        // Runs after preRun, since it reads the collected limits and the accepted count, and
        // before the window is shown at full size.
        setRanges(plot);
        result.outcome = McRunOutcome::NewWindow;
    }
    window->ShowMaximized();
    h.RememberWindow(*window);
    return result;
}

} // namespace

McRunResult MonteCarloRun(McRunDialogState& dialog, const McRunContext& context, McRunHost& host)
{
    // The temporary Run lasts until the end of this statement; the result is returned by value and
    // does not refer to it.
    return Run(dialog, context, host).Go();
}

} // namespace zefo
