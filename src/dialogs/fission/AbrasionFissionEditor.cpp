/*
 * Runs the abrasion-fission settings dialog without touching a widget: a handler takes what the
 * cells hold and returns an AbrasionFissionView with the control changes, message, commands and
 * close code to carry out. Edits go straight into the options and the fissile region, so
 * SetupWindow must run first to keep the old values that CmCancel puts back. Index 0 to 2 means
 * the same region in the radios, check boxes, mask bits and mechanism numbers. m_ready holds back
 * the edit handlers while cells are filled, and m_estimateValid tells whether the calculated hints
 * still fit the settings.
 */
#include "dialogs/fission/AbrasionFissionEditor.h"

#include "base/number_text.h"
#include "base/typed_quantity.h"
#include "options/mechanism_mask.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "options/options_in_force.h"
#include "platform/user_hooks.h"

#include <cstdlib>
#include <utility>

namespace zefo {

namespace {

constexpr int kAfRegions = AF_FissileRegion::kRegions;
constexpr int kAfHints = AF_FissileRegion::kCalculated;
constexpr const char* kAfCheckCaption = "Check cells!";
constexpr const char* kAfBlank = " ";
// The name cell of a hint whose region no fissioning prefragment reached.
constexpr const char* kAfNoPrefragment = "no prefragment";
// The range of the low-middle boundary and of the Zb coefficient (the bounds pass).
constexpr double kAfLowestBoundary1 = 15.0, kAfHighestBoundary1 = 150.0;
// The boundary cells as their labels name them in a refusal.
constexpr const char* kAfBoundaryFields[2] = {"E_boundary Low-Middle (MeV)", "E_boundary Middle-High (MeV)"};
constexpr double kAfLowestZb = 0.1, kAfHighestZb = 0.9;

// The int loop index is cast for std::array, so callers must keep it from 0 to 2; a negative one
// would turn into a huge index.
std::size_t afSlot(int i) { return static_cast<std::size_t>(i); }

// The runtime's reading of a cell: the leading number, 0 for a text that is none.
double afCellNumber(const std::string& text) { return std::atof(text.c_str()); }

// One decimal is for display and can lose digits: 40.26 is shown as "40.3". Where the exact value
// matters, read the option and not this text.
std::string afEnergyText(double E_MeV) { return FormatNumber("%.1f", E_MeV); }

// The refusal of a cell whose value is outside range, naming the field, the text the value was read from
// (a value that came from elsewhere meanwhile, a settings file read, in all its digits) and the range, with
// what a bound is when it is another cell's; none when the value lies in range.
std::optional<AbrasionFissionMessage> afRefusal(int cell, const char* field, const std::string& read, double value,
                                                QuantityRange range, const char* bound = nullptr)
{
    // Quotes the text as typed when it still reads as the value. If the option holds 40.26 but the
    // cell was filled with "40.3", the two differ and the message is built on "40.26". A typed
    // "abc" reads as 0, matches the stored 0 and is passed on as "abc", so it can be refused as no
    // number.
    const std::string text = afCellNumber(read) == value ? read : FormatNumber("%.12g", value);
    std::optional<std::string> fault = TypedNumberFault(field, text, NumberCellRule{}, range);
    if (!fault)
        return std::nullopt;
    // The note goes inside the sentence: a fault ending in "40." ends in "40 (E_boundary
    // Low-Middle)." instead. A fault without a closing period is left as it is.
    if (bound && !fault->empty() && fault->back() == '.') {
        fault->pop_back();
        *fault += std::string(" (") + bound + ").";
    }
    return AbrasionFissionMessage{*fault, kAfCheckCaption, cell};
}

} // namespace

// Lays a later view over this one, field by field. A field the later view did not set keeps its
// earlier value, so text from one step and an enabled flag from the next both survive; where both
// set a field, the later one wins.
void AbrasionFissionView::Merge(AbrasionFissionView later)
{
    for (auto& [id, control] : later.controls) {
        // operator[] creates an empty entry for a control that only the later view mentions, so
        // its changes are added rather than dropped.
        AbrasionFissionControl& mine = controls[id];
        if (control.text)
            mine.text = std::move(control.text);
        if (control.enabled)
            mine.enabled = control.enabled;
        if (control.shown)
            mine.shown = control.shown;
        if (control.checked)
            mine.checked = control.checked;
    }
    if (later.message)
        message = std::move(later.message);
    // Commands are appended in order and repeats are kept, unlike the fields above.
    commands.insert(commands.end(), later.commands.begin(), later.commands.end());
    if (later.close)
        close = later.close;
    // Plot and repaint are requests that a later view can add but not withdraw.
    plot = plot || later.plot;
    repaint = repaint || later.repaint;
}

// The list is a function-local static, so the returned reference stays valid after the call.
const std::vector<int>& AbrasionFissionEditor::SettingsChangedCommands()
{
    static const std::vector<int> commands = {kCmSecondaryReactionsStale, kCmMenuTexts, kCmClearAllRates};
    return commands;
}

// m_copy takes the region as it is at construction, before SetupWindow updates it, and CmCancel
// assigns it back. The options to restore are read later, in SetupWindow, so an option changed
// between the two counts as the starting state.
AbrasionFissionEditor::AbrasionFissionEditor(Options& options, AF_FissileRegion& region, bool& openFlag,
                                             ReactionPartners partners, std::string reaction, Estimate estimate)
    : m_options(options), m_region(region), m_copy(region), m_open(openFlag), m_partners(std::move(partners)),
      m_reaction(std::move(reaction)), m_estimate(std::move(estimate))
{
}

std::string AbrasionFissionEditor::ReactionText(const std::string& projectile, double energy_MeVu,
                                                const std::string& target)
{
    // The target is appended after formatting: "238U", 80 and "Be" give "238U (80.0 MeV/u)  +
    // Be".
    return StringPrintf("%s (%.1f MeV/u)  +  ", projectile.c_str(), energy_MeVu) + target;
}

std::string AbrasionFissionEditor::CrossSectionText(double crossSection_mb)
{
    // Small values would vanish with one decimal, so 0.05 becomes "5.000e-02", as does 0.1 itself
    // in the form "1.000e-01"; exact zero stays "0.0". Both forms can be read back by afCellNumber
    // when the cells are edited.
    return FormatNumber(crossSection_mb > 0.1 || crossSection_mb == 0.0 ? "%.1f" : "%.3e", crossSection_mb);
}

// Fills the whole dialog and opens the way for the edit handlers. The old values are kept before
// the first step that writes options, and primaryRegion comes last because it returns at once
// while m_ready is false.
AbrasionFissionView AbrasionFissionEditor::SetupWindow()
{
    s_option& o = m_options.option;
    AbrasionFissionView view;
    m_ready = false;
    m_open.Raise();
    // These two must be saved before the cells are filled. showFissileNuclei rewrites the mask,
    // and primaryRegion ticks the primary region: a stored mask of 0 with region 2 as primary
    // becomes 4.
    m_keptHML = o.AbrasionFission_HML;
    m_keptReaction = o.Mechanism_Reaction;
    choicesFromOptions(view);
    view[afcell::kReaction].text = m_reaction;
    m_boundaryTexts = {afEnergyText(o.AbrasionFission_Eboundary1), afEnergyText(o.AbrasionFission_Eboundary2)};
    view[afcell::kBoundary1].text = view[afcell::kBoundary1Copy].text = m_boundaryTexts[0];
    view[afcell::kBoundary2].text = view[afcell::kBoundary2Copy].text = m_boundaryTexts[1];
    m_zbText = FormatNumber("%.3f", o.AbrasionFission_Zb_coef);
    view[afcell::kZbCoefficient].text = m_zbText;
    m_keptZb = o.AbrasionFission_Zb_coef;
    m_keptBoundary1 = o.AbrasionFission_Eboundary1;
    m_keptBoundary2 = o.AbrasionFission_Eboundary2;
    // The region is brought up to date before its nuclei, energies and cross sections are put into
    // the cells.
    m_region.Update(1, m_partners);
    showFissileNuclei(view);
    // No handler follows this check box; its state comes back as an argument of CmOk, so ticking
    // it changes no option before then.
    view[afcell::kVelocity].checked = o.AbrasionFission_Velocity != 0;
    // Entry 0 of the saved set stands for the whole set: without it there is nothing to go back
    // to.
    view[afcell::kRestorePrevious].enabled = m_region.GetSaved(0) != nullptr;
    m_ready = true;
    calculationState(view);
    primaryRegion(view);
    return view;
}

// The radios from [Mechanism] Reaction and the check boxes from [AbrasionFission] HML.
void AbrasionFissionEditor::choicesFromOptions(AbrasionFissionView& view)
{
    const s_option& o = m_options.option;
    for (int i = 0; i < kAfRegions; ++i) {
        // A Mechanism_Reaction outside the three region numbers selects no radio; primaryRegion
        // then settles on region 0.
        m_selected[afSlot(i)] = o.Mechanism_Reaction == i + kFirstMechanism;
        // Bit i belongs to region i, so a mask of 5 ticks regions 0 and 2 and leaves 1 clear.
        m_ticked[afSlot(i)] = (o.AbrasionFission_HML >> i & 1) != 0;
        view[afcell::kPrimaryLow + i].checked = m_selected[afSlot(i)];
        view[afcell::kTransmissionLow + i].checked = m_ticked[afSlot(i)];
    }
}

// Shows the values in use, not the hints. Both showFissileNuclei and calculationState call it, so
// these cells are rewritten from the region after an estimate or a change of settings as well.
void AbrasionFissionEditor::regionCells(AbrasionFissionView& view)
{
    for (int i = 0; i < kAfRegions; ++i) {
        const AF_FissileNucleus& nucleus = *m_region.GetRegion(i);
        view[afcell::kCrossSectionLow + i].text = CrossSectionText(nucleus.GetCrossSection());
        view[afcell::kExcitationLow + i].text = afEnergyText(nucleus.GetExcitationEnergy());
    }
}

// Call this after a nucleus itself may have changed. Beyond the cells it also writes the mask
// option, through transmissionRegions.
void AbrasionFissionEditor::showFissileNuclei(AbrasionFissionView& view)
{
    regionCells(view);
    for (int i = 0; i < kAfRegions; ++i)
        view[afcell::kNucleusLow + i].text = m_region.GetRegion(i)->Name(0);
    transmissionRegions(view);
}

// Derives everything that follows from the ticks: the mask option, which region cells are active
// and the cross-section sum. Ticks on regions 0 and 2 with 100 and 50 mb give mask 5 and the sum
// "150.0"; an unticked region keeps its values but adds nothing.
void AbrasionFissionEditor::transmissionRegions(AbrasionFissionView& view)
{
    int mask = 0;
    double sum_mb = 0.0;
    for (int i = 0; i < kAfRegions; ++i) {
        const bool used = m_ticked[afSlot(i)];
        if (used) {
            mask |= 1 << i;
            sum_mb += m_region.GetRegion(i)->GetCrossSection();
        }
        view[afcell::kNucleusLow + i].enabled = used;
        view[afcell::kExcitationLow + i].enabled = used;
        view[afcell::kCrossSectionLow + i].shown = used;
    }
    m_options.option.AbrasionFission_HML = mask;
    view[afcell::kSum].text = FormatNumber("%.1f", sum_mb);
}

// Settles the radios on exactly one region and ties the check boxes to it. The result goes into
// the option at once, so CmCancel has to undo it.
void AbrasionFissionEditor::primaryRegion(AbrasionFissionView& view)
{
    if (!m_ready)
        return;
    // With several radios set, region 1 wins over 2; region 0 is taken when neither is set, which
    // also covers no selection.
    const int region = m_selected[1] ? 1 : m_selected[2] ? 2 : 0;
    m_options.option.Mechanism_Reaction = region + kFirstMechanism;
    // The primary region must take part in transmission, so it is ticked here and its check box is
    // disabled below, which keeps the user from clearing it.
    m_ticked[afSlot(region)] = true;
    for (int i = 0; i < kAfRegions; ++i) {
        m_selected[afSlot(i)] = i == region;
        view[afcell::kPrimaryLow + i].checked = i == region;
        view[afcell::kTransmissionLow + i].enabled = i != region;
    }
    view[afcell::kTransmissionLow + region].checked = true;
    // The forced tick can change the mask and the sum, so both are worked out again.
    transmissionRegions(view);
}

// Keeps two conditions apart: whether the region holds hints, and whether they fit the current
// settings. Old hints can still be accepted while the status line warns about them, but plotting
// needs a valid estimate.
void AbrasionFissionEditor::calculationState(AbrasionFissionView& view)
{
    // The first hint stands for the set when the buttons are enabled; the sums below test every
    // hint.
    const bool estimated = m_region.GetCalculated(0) != nullptr;
    view[afcell::kStatus].shown = !m_estimateValid;
    view[afcell::kStatus].text = estimated ? "probably settings have been changed" : "no calculations were found";
    view[afcell::kCalculate].enabled = !m_estimateValid;
    view[afcell::kPlot].enabled = m_estimateValid;
    view[afcell::kUseAllHints].enabled = estimated;
    for (int i = 0; i < kAfRegions; ++i)
        view[afcell::kUseHintLow + i].enabled = estimated;
    regionCells(view);
    bool allHints = true;
    double sum_mb = 0.0;
    for (int k = 0; k < kAfHints; ++k) {
        const AF_FissileNucleus* hint = m_region.GetCalculated(k);
        // One missing hint is enough to blank both sums and hide their labels and frame.
        allHints = allHints && hint;
        // An abrasion region that no fissioning prefragment reached names no nucleus and no energy.
        const bool empty =
            hint && k < AF_FissileRegion::kElectromagneticEntry && AF_FissileRegion::IsEmptyEntry(*hint);
        // An empty abrasion region still shows its cross section; its energy is blank and its name
        // cell says why.
        view[afcell::kHintExcitationLow + k].text =
            hint && !empty ? afEnergyText(hint->GetExcitationEnergy()) : kAfBlank;
        view[afcell::kHintCrossSectionLow + k].text =
            hint ? FormatNumber("%.1f", hint->GetCrossSection()) : kAfBlank;
        view[afcell::kHintNameLow + k].text = empty ? kAfNoPrefragment : hint ? hint->Name(0) : kAfBlank;
        // The electromagnetic entry is left out here and added separately. Hints of 100, 50 and 25
        // mb with 10 mb electromagnetic give "175.0" and "185.0".
        if (hint && k < AF_FissileRegion::kElectromagneticEntry)
            sum_mb += hint->GetCrossSection();
    }
    // The electromagnetic hint is dereferenced without a test of its own, so this branch depends
    // on allHints.
    if (allHints) {
        const double em_mb = m_region.GetCalculated(AF_FissileRegion::kElectromagneticEntry)->GetCrossSection();
        view[afcell::kHintSum].text = FormatNumber("%.1f", sum_mb);
        view[afcell::kHintSumWithEM].text = FormatNumber("%.1f", sum_mb + em_mb);
    } else {
        view[afcell::kHintSum].text = view[afcell::kHintSumWithEM].text = kAfBlank;
    }
    for (const int id : {afcell::kHintSumLabel, afcell::kHintSumWithEMLabel, afcell::kHintSumFrame})
        view[id].shown = allHints;
}

// The commands are only queued in the view for the caller to send. Callers that make the estimate
// stale must clear m_estimateValid first, because calculationState reads it here.
void AbrasionFissionEditor::notifySettingsChanged(AbrasionFissionView& view)
{
    const std::vector<int>& commands = SettingsChangedCommands();
    view.commands.insert(view.commands.end(), commands.begin(), commands.end());
    calculationState(view);
}

// Writes the mask again from the ticks and announces the change. With makeDefault the option group
// is also marked as changed and the check box is cleared, so one tick serves for one use.
void AbrasionFissionEditor::applyTransmissionRegions(AbrasionFissionView& view, bool makeDefault)
{
    int mask = 0;
    for (int i = 0; i < kAfRegions; ++i)
        if (m_ticked[afSlot(i)])
            mask |= 1 << i;
    m_options.option.AbrasionFission_HML = mask;
    if (makeDefault) {
        MarkOptionGroupChanged(m_options, kOptionGroup);
        view[afcell::kMakeDefault].checked = false;
    }
    notifySettingsChanged(view);
}

AbrasionFissionView AbrasionFissionEditor::EvPrimaryRegion(const std::array<bool, 3>& selected)
{
    AbrasionFissionView view;
    // Events that arrive while the cells are being filled get an empty view, so half-filled cells
    // are never taken for the user's choice.
    if (!m_ready)
        return view;
    m_selected = selected;
    primaryRegion(view);
    return view;
}

AbrasionFissionView AbrasionFissionEditor::EvTransmissionRegions(const std::array<bool, 3>& ticked)
{
    AbrasionFissionView view;
    if (!m_ready)
        return view;
    // The ticks are taken as given. The primary region stays among them because primaryRegion
    // disabled its check box.
    m_ticked = ticked;
    transmissionRegions(view);
    return view;
}

AbrasionFissionView AbrasionFissionEditor::EvRegionCellChange(const std::array<std::string, 3>& excitation,
                                                              const std::array<std::string, 3>& crossSection)
{
    AbrasionFissionView view;
    if (!m_ready)
        return view;
    for (int i = 0; i < kAfRegions; ++i) {
        AF_FissileNucleus& nucleus = *m_region.Region(i);
        // All three regions are rewritten from their cells, not just the edited one. A text that
        // is no number counts as 0, and the third value is handed back unchanged.
        nucleus.SetValues(afCellNumber(crossSection[afSlot(i)]), afCellNumber(excitation[afSlot(i)]), nucleus.GetRegionValue());
    }
    transmissionRegions(view);
    return view;
}

// Takes the boundaries while they are being typed, so no range is checked here: "1" on the way to
// "100" must not raise a message. The checks run when the user calculates or presses OK.
AbrasionFissionView AbrasionFissionEditor::EvBoundaryChange(const std::string& boundary1,
                                                            const std::string& boundary2)
{
    AbrasionFissionView view;
    if (!m_ready)
        return view;
    s_option& o = m_options.option;
    // The texts are kept as typed so that a later refusal can quote them.
    m_boundaryTexts = {boundary1, boundary2};
    o.AbrasionFission_Eboundary1 = afCellNumber(boundary1);
    o.AbrasionFission_Eboundary2 = afCellNumber(boundary2);
    // Only the copies are reformatted, "40.26" to "40.3"; rewriting the edited cells would disturb
    // the typing.
    view[afcell::kBoundary1Copy].text = afEnergyText(o.AbrasionFission_Eboundary1);
    view[afcell::kBoundary2Copy].text = afEnergyText(o.AbrasionFission_Eboundary2);
    m_estimateValid = false;
    calculationState(view);
    return view;
}

AbrasionFissionView AbrasionFissionEditor::EvZbCoefficientChange(const std::string& coefficient)
{
    AbrasionFissionView view;
    if (!m_ready)
        return view;
    m_zbText = coefficient;
    // As with the boundaries, an unfinished number goes into the option unchecked, and
    // CheckZbCoefficient tests it later.
    m_options.option.AbrasionFission_Zb_coef = afCellNumber(coefficient);
    m_estimateValid = false;
    notifySettingsChanged(view);
    return view;
}

// The order matters: the second boundary is bounded below by the first, so the first must pass its
// own range of 15 to 150 before it can serve as a limit. With 40 and 30 the second cell is
// refused, and the message names the first boundary as the bound.
std::optional<AbrasionFissionMessage> AbrasionFissionEditor::CheckBoundaries() const
{
    const double E1 = m_options.option.AbrasionFission_Eboundary1;
    const double E2 = m_options.option.AbrasionFission_Eboundary2;
    if (auto refusal = afRefusal(afcell::kBoundary1, kAfBoundaryFields[0], m_boundaryTexts[0], E1,
                                 {kAfLowestBoundary1, true, kAfHighestBoundary1, true}))
        return refusal;
    return afRefusal(afcell::kBoundary2, kAfBoundaryFields[1], m_boundaryTexts[1], E2, {E1, true},
                     "E_boundary Low-Middle");
}

std::optional<AbrasionFissionMessage> AbrasionFissionEditor::CheckZbCoefficient() const
{
    return afRefusal(afcell::kZbCoefficient, "Coefficient for Zb", m_zbText, m_options.option.AbrasionFission_Zb_coef,
                     {kAfLowestZb, true, kAfHighestZb, true});
}

// Reports one fault at a time, boundaries before the Zb coefficient. True means the view already
// carries the message, and the caller should return it without doing more.
bool AbrasionFissionEditor::checksFail(AbrasionFissionView& view) const
{
    view.message = CheckBoundaries();
    if (!view.message)
        view.message = CheckZbCoefficient();
    return view.message.has_value();
}

AbrasionFissionView AbrasionFissionEditor::CmOk(bool makeDefault, bool velocity)
{
    AbrasionFissionView view;
    // A refusal leaves the close code unset, so the dialog stays open with the message, and
    // nothing has been applied.
    if (checksFail(view))
        return view;
    // The mask must be final before the mechanism bits at the end are set from it.
    applyTransmissionRegions(view, makeDefault);
    view.close = IDOK;
    m_region.KeepAsPrevious(&m_options.option);
    m_region.CaptureBeamState(m_partners);
    m_region.ClearNucleusFlags();
    m_open.Lower();
    s_option& o = m_options.option;
    o.AbrasionFission_Velocity = velocity ? 1 : 0;
    for (int i = 0; i < kAfRegions; ++i) {
        // The mechanism bits mirror the mask: 5 sets those of regions 0 and 2 and clears that of
        // region 1.
        if (o.AbrasionFission_HML >> i & 1)
            SetMechanismBit(m_options, i + kFirstMechanism);
        else
            ClearMechanismBit(m_options, i + kFirstMechanism);
    }
    return view;
}

AbrasionFissionView AbrasionFissionEditor::CmCancel()
{
    s_option& o = m_options.option;
    o.AbrasionFission_Zb_coef = m_keptZb;
    o.AbrasionFission_Eboundary1 = m_keptBoundary1;
    o.AbrasionFission_Eboundary2 = m_keptBoundary2;
    // Undoes typed values, accepted hints and chosen nuclei together, since they all live in the
    // region.
    m_region.Assign(m_copy);
    o.AbrasionFission_HML = m_keptHML;
    o.Mechanism_Reaction = m_keptReaction;
    AbrasionFissionView view;
    view.close = IDCANCEL;
    m_open.Lower();
    return view;
}

// Callers must run checksFail first, since the estimate uses the boundaries and the coefficient as
// they stand.
void AbrasionFissionEditor::calculate(AbrasionFissionView& view)
{
    // Calling an empty std::function throws, so an editor built without an estimate skips the
    // call.
    if (m_estimate)
        m_estimate(m_region);
    // Set before calculationState, which takes the status line and the Calculate and Plot buttons
    // from it.
    m_estimateValid = true;
    calculationState(view);
    view.repaint = true;
}

AbrasionFissionView AbrasionFissionEditor::CmCalculate()
{
    AbrasionFissionView view;
    if (!checksFail(view))
        calculate(view);
    return view;
}

AbrasionFissionView AbrasionFissionEditor::UseHints(int region)
{
    // A region outside 0 to 2, such as the -1 that CmCalculateUseAllPlot passes, accepts the hints
    // of all three.
    if (region >= 0 && region < kAfRegions) {
        m_region.Accept(region);
    } else {
        for (int i = 0; i < kAfRegions; ++i)
            m_region.Accept(i);
    }
    AbrasionFissionView view;
    showFissileNuclei(view);
    return view;
}

AbrasionFissionView AbrasionFissionEditor::CmCalculateUseAllPlot(bool makeDefault)
{
    AbrasionFissionView view;
    if (checksFail(view))
        return view;
    // The order is fixed: the estimate makes the hints, UseHints moves them into the regions, and
    // Merge lets the new region cells replace those calculate wrote. The plot flag then asks the
    // caller to draw the result.
    calculate(view);
    view.Merge(UseHints(-1));
    applyTransmissionRegions(view, makeDefault);
    view.plot = true;
    return view;
}

AbrasionFissionView AbrasionFissionEditor::CmChooseFissileNucleus(int region, const Celement* chosen)
{
    AbrasionFissionView view;
    AF_FissileNucleus* nucleus = m_region.Region(region);
    // Without a chosen nucleus, or for a region that does not exist, the empty view leaves the
    // dialog as it is.
    if (!chosen || !nucleus)
        return view;
    // The qualified call copies the Celement part alone; what AF_FissileNucleus adds to it stays
    // with the region.
    nucleus->Celement::Assign(*chosen);
    showFissileNuclei(view);
    return view;
}

AbrasionFissionView AbrasionFissionEditor::CmRestorePrevious(bool accepted)
{
    AbrasionFissionView view;
    if (!accepted)
        return view;
    m_region.Update(1, m_partners);
    // The option set is replaced as a whole, so the radios and check boxes have to be read from it
    // again below.
    m_options.option = m_region.RestoredOptions(m_options.option);
    m_region.Restore();
    // Hints already on show belong to the settings just replaced, so they count as stale until the
    // next calculation.
    m_estimateValid = false;
    m_ready = false;
    choicesFromOptions(view);
    // Raised again before the last step, because primaryRegion does nothing while it is false.
    m_ready = true;
    showFissileNuclei(view);
    calculationState(view);
    primaryRegion(view);
    return view;
}

// Shows the outcome of a file read made by the caller: no result means nothing to do, a failure or
// a count of zero or less gives a message, and success refills the cells. The new values must
// already be in the options, since this method takes them from there.
AbrasionFissionView AbrasionFissionEditor::CmLoadFromFile(const std::optional<Result<int>>& read)
{
    AbrasionFissionView view;
    if (!read)
        return view;
    // The result is tested before its value is dereferenced; the order of the two conditions must
    // stay.
    if (!*read || *read->value <= 0) {
        view.message = AbrasionFissionMessage{
            read->error.message.empty() ? std::string("The file could not be read.") : read->error.message,
            kAttentionCaption};
        return view;
    }
    const s_option& o = m_options.option;
    m_ready = false;
    choicesFromOptions(view);
    // The document may carry other boundaries and another coefficient: the cells show what is in force.
    m_boundaryTexts = {afEnergyText(o.AbrasionFission_Eboundary1), afEnergyText(o.AbrasionFission_Eboundary2)};
    view[afcell::kBoundary1].text = view[afcell::kBoundary1Copy].text = m_boundaryTexts[0];
    view[afcell::kBoundary2].text = view[afcell::kBoundary2Copy].text = m_boundaryTexts[1];
    // The stored text is replaced with the cell, so that a later refusal does not quote what was
    // typed before the file was read.
    m_zbText = FormatNumber("%.3f", o.AbrasionFission_Zb_coef);
    view[afcell::kZbCoefficient].text = m_zbText;
    m_ready = true;
    showFissileNuclei(view);
    calculationState(view);
    primaryRegion(view);
    view[afcell::kVelocity].checked = o.AbrasionFission_Velocity != 0;
    return view;
}

// A settings dialog closed with OK may have changed what the estimate rests on, so the hints
// become stale and the change commands are queued; any other ending changes nothing.
AbrasionFissionView AbrasionFissionEditor::afterSettingsDialog(bool ok)
{
    AbrasionFissionView view;
    if (!ok)
        return view;
    m_estimateValid = false;
    notifySettingsChanged(view);
    return view;
}

} // namespace zefo
