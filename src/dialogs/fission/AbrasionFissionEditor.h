#pragma once
// What the abrasion-fission dialog decides, without its window. Abrasion-fission is three production
// mechanisms split by the prefragment's excitation energy (4 low, 5 middle, 6 high); the dialog edits the
// region record (one fissile nucleus, excitation energy and cross section per region), the primary region
// ([Mechanism] Reaction), the regions used in transmission calculations ([AbrasionFission] HML), and the
// boundaries and Zb coefficient of the abrasion-ablation estimate, whose hints it can take over.
//
// Every edit is stored at once in the option record and the region; Cancel puts back the five values kept
// at set-up and the copy of the region made at construction. Each handler returns what the window must
// show afterwards (AbrasionFissionView): texts, enabled, shown and checked states by control id, a message
// box, the commands for the main window, whether the dialog closes and whether the plot is wanted.
//
// Numbers are printed with a printf format and tidied (FormatNumber): excitation energies "%.1f", cross
// sections of the region cells "%.1f" above 0.1 mb or at exactly 0, else "%.3e".
#include "base/result.h"
#include "nucdata/ReactionPartners.h"
#include "reactions/fission/AF_FissileRegion.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zefo {

class Celement;
struct Options;

// The control ids of the dialog (the restore dialog shares the region rows).
namespace afcell {
constexpr int kReaction = 3800;
constexpr int kPrimaryLow = 4350;             // + region: radios of the primary region
constexpr int kTransmissionLow = 4372;        // + region: "Perform transmission calculations ..."
constexpr int kNucleusLow = 4364;             // + region: the fissile nucleus buttons
constexpr int kExcitationLow = 4353;          // + region: excitation energy cells (MeV)
constexpr int kCrossSectionLow = 4357;        // + region: cross-section cells (mb)
constexpr int kSum = 3848;                    // "Cross sections sum (mb)"
constexpr int kBoundary1 = 3821, kBoundary2 = 3822, kBoundary1Copy = 3824, kBoundary2Copy = 3825;
constexpr int kZbCoefficient = 3820;
constexpr int kVelocity = 3852;
constexpr int kStatus = 3817;
constexpr int kHintNameLow = 4360;            // + hint (low, middle, high, EM fission)
constexpr int kHintExcitationLow = 3803;
constexpr int kHintCrossSectionLow = 3810;
constexpr int kHintSum = 3840, kHintSumWithEM = 3841;
constexpr int kHintSumLabel = 3844, kHintSumWithEMLabel = 3845, kHintSumFrame = 3847;
constexpr int kUseAllHints = 4367, kUseHintLow = 4368;   // 4368..4370 one region each
constexpr int kMakeDefault = 10519;
constexpr int kHelp = 9;
constexpr int kCalculate = 3801, kPlot = 3802, kCalculateUsePlot = 3831;
constexpr int kRestorePrevious = 3849, kLoadFromFile = 3850;
constexpr int kFissionProperties = 3385, kEvaporationSettings = 16784, kPrefragmentExcitation = 4375;
} // namespace afcell

// One control after a handler; only what the handler sets is present.
struct AbrasionFissionControl {
    std::optional<std::string> text;
    std::optional<bool> enabled, shown, checked;
};

struct AbrasionFissionMessage {
    std::string text;
    std::string caption;   // shown with the stop icon
    int cell = 0;          // the cell refused, brought forward and selected after the box; 0: none
};

struct AbrasionFissionView {
    std::map<int, AbrasionFissionControl> controls;
    std::optional<AbrasionFissionMessage> message;
    std::vector<int> commands;   // for the main window, in this order
    std::optional<int> close;    // IDOK or IDCANCEL: the dialog ends
    bool plot = false;           // draw the excitation functions of the estimate
    bool repaint = false;

    AbrasionFissionControl& operator[](int id) { return controls[id]; }
    // The later view's settings over this one's (commands appended, its message and close taking over).
    void Merge(AbrasionFissionView later);
};

// Keeps the program's "abrasion-fission dialog open" flag set from Raise until Lower or the guard's end,
// so that however the dialog ends the set-up panel checks the regions again.
class AbrasionFissionOpenFlag {
public:
    explicit AbrasionFissionOpenFlag(bool& flag) : m_flag(flag) {}
    ~AbrasionFissionOpenFlag() { Lower(); }
    AbrasionFissionOpenFlag(const AbrasionFissionOpenFlag&) = delete;
    AbrasionFissionOpenFlag& operator=(const AbrasionFissionOpenFlag&) = delete;
    void Raise()
    {
        m_flag = true;
        m_raised = true;
    }
    void Lower()
    {
        if (m_raised)
            m_flag = false;
        m_raised = false;
    }

private:
    bool& m_flag;   // not owned
    bool m_raised = false;
};

class AbrasionFissionEditor {
public:
    static constexpr int kOptionGroup = 17;   // [AbrasionFission]
    static constexpr int kFirstMechanism = 4;
    // The commands that tell the main window the settings changed: the secondary-reaction lists are stale,
    // the menu texts are refreshed, the rates are cleared.
    static constexpr int kCmSecondaryReactionsStale = 19057, kCmMenuTexts = 26203, kCmClearAllRates = 26208;
    static const std::vector<int>& SettingsChangedCommands();

    // The abrasion-ablation estimate of the regions (AF_FissileRegion::Calculate in the program).
    using Estimate = std::function<void(AF_FissileRegion& region)>;

    // options, region and openFlag: edited in place (not owned). partners: the beam and target the region
    // is checked against. reaction: the text of the reaction line (ReactionText).
    AbrasionFissionEditor(Options& options, AF_FissileRegion& region, bool& openFlag, ReactionPartners partners,
                          std::string reaction, Estimate estimate = {});

    // "%s (%.1f MeV/u)  +  " with the projectile's name and energy, then the target element's name.
    static std::string ReactionText(const std::string& projectile, double energy_MeVu, const std::string& target);
    // The region cells' cross-section form.
    static std::string CrossSectionText(double crossSection_mb);

    bool ready() const { return m_ready; }
    bool estimateValid() const { return m_estimateValid; }
    // The window's own writes into its cells: the change handlers do nothing meanwhile.
    void SetReady(bool ready) { m_ready = ready; }
    // The region edited (the one given at construction).
    const AF_FissileRegion& region() const { return m_region; }
    // The dialog has ended, however: the open flag is cleared.
    void LowerOpenFlag() { m_open.Lower(); }

    AbrasionFissionView SetupWindow();

    // The change handlers, with what the user's controls now hold.
    AbrasionFissionView EvPrimaryRegion(const std::array<bool, 3>& selected);
    AbrasionFissionView EvTransmissionRegions(const std::array<bool, 3>& ticked);
    AbrasionFissionView EvRegionCellChange(const std::array<std::string, 3>& excitation,
                                           const std::array<std::string, 3>& crossSection);
    AbrasionFissionView EvBoundaryChange(const std::string& boundary1, const std::string& boundary2);
    AbrasionFissionView EvZbCoefficientChange(const std::string& coefficient);

    // The buttons.
    AbrasionFissionView CmOk(bool makeDefault, bool velocity);
    AbrasionFissionView CmCancel();
    AbrasionFissionView CmCalculate();
    AbrasionFissionView UseHints(int region);   // 0..2; any other index all three
    AbrasionFissionView CmCalculateUseAllPlot(bool makeDefault);
    // After the choose-nucleus dialog: chosen is its answer on OK, none when cancelled.
    AbrasionFissionView CmChooseFissileNucleus(int region, const Celement* chosen);
    // After the restore dialog: accepted when it answered "Accept".
    AbrasionFissionView CmRestorePrevious(bool accepted);
    // After the settings subset of a document was read (none: the user cancelled the file dialog). A file
    // that could not be read has changed nothing; the box says why.
    AbrasionFissionView CmLoadFromFile(const std::optional<Result<int>>& read);
    // After the fission properties, evaporation settings or prefragment excitation dialog: ok on its OK.
    AbrasionFissionView CmFissionProperties(bool ok) { return afterSettingsDialog(ok); }
    AbrasionFissionView CmEvaporationSettings(bool ok) { return afterSettingsDialog(ok); }
    AbrasionFissionView CmPrefragmentExcitation(bool ok) { return afterSettingsDialog(ok); }

    // The checks of OK, Calculate and the three-step button (a failure is the message to show). A boundary
    // refused names its cell, the text it holds and the range it takes: Low-Middle from 15 to 150 MeV,
    // Middle-High not below Low-Middle; so does a Zb coefficient outside 0.1 to 0.9.
    std::optional<AbrasionFissionMessage> CheckBoundaries() const;
    std::optional<AbrasionFissionMessage> CheckZbCoefficient() const;

private:
    void showFissileNuclei(AbrasionFissionView& view);
    void transmissionRegions(AbrasionFissionView& view);
    void primaryRegion(AbrasionFissionView& view);
    void calculationState(AbrasionFissionView& view);
    void regionCells(AbrasionFissionView& view);
    void choicesFromOptions(AbrasionFissionView& view);
    void notifySettingsChanged(AbrasionFissionView& view);
    void applyTransmissionRegions(AbrasionFissionView& view, bool makeDefault);
    bool checksFail(AbrasionFissionView& view) const;
    void calculate(AbrasionFissionView& view);
    AbrasionFissionView afterSettingsDialog(bool ok);

    Options& m_options;          // not owned
    AF_FissileRegion& m_region;  // not owned
    AF_FissileRegion m_copy;     // the region as it was at construction, for Cancel
    AbrasionFissionOpenFlag m_open;
    ReactionPartners m_partners;
    std::string m_reaction;
    Estimate m_estimate;
    // The values kept for Cancel.
    double m_keptZb = 0.0, m_keptBoundary1 = 0.0, m_keptBoundary2 = 0.0;
    // The texts the boundaries were last read from (or written as), for the refusals.
    std::array<std::string, 2> m_boundaryTexts;
    std::string m_zbText;
    int m_keptHML = 7, m_keptReaction = 4;
    // The radios and check boxes as the window shows them.
    std::array<bool, 3> m_selected{};
    std::array<bool, 3> m_ticked{};
    bool m_ready = false;
    bool m_estimateValid = false;
};

} // namespace zefo
