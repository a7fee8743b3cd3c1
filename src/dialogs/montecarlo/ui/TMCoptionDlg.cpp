/*
 * Loads the Monte Carlo options from the option record into radio buttons, check boxes and two
 * number cells, and writes them back at OK. Most boxes are driven by one table that buildControls,
 * SetupWindow and CmOk each loop over; the options with an inverted or two-way meaning are handled
 * one by one. SetupWindow first lets ApplyMcOptionsSetup adjust the record itself, and only then
 * reads it. m_ready is false while the controls are being filled, so that angularClicked reacts
 * only to later clicks.
 */
#include "dialogs/montecarlo/ui/TMCoptionDlg.h"

#include "dialogs/montecarlo/McOptionsModel.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "options/options_in_force.h"
#include "platform/ui/controls.h"
#include "views/web_addresses.h"
#include "platform/user_hooks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <utility>

namespace zefo {

namespace {

// Check box id, its text and the option it edits.
struct McOptionBox {
    int id;
    const char* text;
    // Pointer to member, so that o.*b.option reaches a different field of the record for each row
    // with the same loop code.
    int s_option::*option;
};

// A row added here gets its box, its loading and its saving together. The rows share one meaning,
// 1 for checked and 0 for unchecked, so an option with the opposite sense does not belong here.
constexpr McOptionBox kMcOptionBoxes[] = {
    {TMCoptionDlg::kStragAng, "Angular", &s_option::MC_options_strag_ang},
    {TMCoptionDlg::kStragEne, "Energy", &s_option::MC_options_strag_ene},
    {TMCoptionDlg::kStragLat, "Lateral  **", &s_option::MC_options_strag_lat},
    {TMCoptionDlg::kResolution, "Energy and time resolution of detectors", &s_option::MC_options_resolution},
    {TMCoptionDlg::kXYresolution, "Spatial resolution of detectors", &s_option::MC_options_XYresolution},
    {TMCoptionDlg::kDefect, "Thickness defect", &s_option::MC_options_defect},
    {TMCoptionDlg::kCharge, "Charge-state calculations in the total transmission", &s_option::MC_options_charge},
    {TMCoptionDlg::kLossReaction, "Losses due to reactions in materials", &s_option::MC_options_loss_reaction},
    {TMCoptionDlg::kReactionAng, "for Angular distributions", &s_option::MC_options_reaction_ang},
    {TMCoptionDlg::kReactionMom, "for Momentum distributions", &s_option::MC_options_reaction_mom},
    {TMCoptionDlg::kAngAcceptance, "Use fixed angular acceptances", &s_option::MC_options_ang_acceptance},
    {TMCoptionDlg::kUseBore, "Physical limits (apertures) inside blocks", &s_option::MC_options_Use_bore},
    {TMCoptionDlg::kEnvelopeShow, "Trajectories of all fragments (envelope mode)",
     &s_option::MC_options_Envelope_show},
    {TMCoptionDlg::kRecycle, "Recycle input reading file", &s_option::MC_options_outside_cikl},
    {TMCoptionDlg::kFileSigmas, "Use standard deviations from the file", &s_option::MC_options_outside_sigma},
};

// Index i goes with radio id kFirstOrder + i and with stored order i + 1: index 2 is id 9112 and
// order 3. The loops over the orders count to 5 and must match this length.
constexpr const char* kMcOrderTexts[] = {"only 1-st order", "through 2nd order", "through 3rd order",
                                       "through 4th order", "through 5th order"};

} // namespace

TMCoptionDlg::TMCoptionDlg(QWidget* parent, Options& options, int highestOrder, bool fission, int sourceMode,
                           int resourceId)
    : Dialog(parent, resourceId), m_options(options), m_highestOrder(highestOrder), m_fission(fission),
      m_sourceMode(sourceMode)
{
    setWindowTitle(QStringLiteral("MC transmission options"));
    buildControls();
    addCommandTable()
        .on(kReactionAng, this, &TMCoptionDlg::angularClicked)
        .on(kHelp, [] {
            OpenWebPage(ProgramWebAddresses().documentationBase, kHelpPage, "the Monte Carlo options");
        });
}

void TMCoptionDlg::buildControls()
{
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    // Qt makes radio buttons exclusive among those with the same parent, so each set needs its own
    // group box; otherwise choosing an orientation would clear the optics order.
    auto* orders = withId(new QGroupBox(QStringLiteral("Optics order")), 9101);
    auto* orderColumn = new QVBoxLayout(orders);
    for (int i = 0; i < 5; ++i)
        orderColumn->addWidget(withId(new QRadioButton(QString::fromLatin1(kMcOrderTexts[i])), kFirstOrder + i));
    auto* highest = new QHBoxLayout;
    highest->addWidget(new QLabel(QStringLiteral("Highest order of the configuration:")));
    highest->addWidget(withId(new QLabel, kHighestOrder));
    orderColumn->addLayout(highest);
    left->addWidget(orders);

    auto* boxes = new QGroupBox(QStringLiteral("Options"));
    auto* boxColumn = new QVBoxLayout(boxes);
    for (const McOptionBox& b : kMcOptionBoxes)
        boxColumn->addWidget(withId(new QCheckBox(QString::fromLatin1(b.text)), b.id));
    // Kept out of the table because it is checked when its option is 0.
    boxColumn->addWidget(
        withId(new QCheckBox(QStringLiteral("X-sections independent calculations")), kCrossSections));
    left->addWidget(boxes);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* orientation = withId(new QGroupBox(QStringLiteral("X-Y orientation")), 18290);
    auto* orientationColumn = new QVBoxLayout(orientation);
    orientationColumn->addWidget(withId(new QRadioButton(QStringLiteral("\"Absolute\"  -->")), kAbsolute));
    orientationColumn->addWidget(withId(new QRadioButton(QStringLiteral("\"Local\"       -->")), kLocal));
    right->addWidget(orientation);
    auto* radial = withId(new QGroupBox(QStringLiteral("Radial value")), 8330);
    auto* radialColumn = new QVBoxLayout(radial);
    radialColumn->addWidget(withId(new QRadioButton(QStringLiteral("Always positive value")), kAlwaysPositive));
    radialColumn->addWidget(withId(new QRadioButton(QStringLiteral("Use X-coordinate sign ")), kXSign));
    right->addWidget(radial);
    auto* sigmas = new QGroupBox(QStringLiteral("Widths to plot integer values"));
    auto* sigmaGrid = new QGridLayout(sigmas);
    sigmaGrid->addWidget(new QLabel(QStringLiteral("x-sig")), 0, 0);
    sigmaGrid->addWidget(withId(new QLineEdit, kXSigma), 0, 1);
    sigmaGrid->addWidget(new QLabel(QStringLiteral("y-sig")), 1, 0);
    sigmaGrid->addWidget(withId(new QLineEdit, kYSigma), 1, 1);
    right->addWidget(sigmas);
    right->addWidget(withId(new QCheckBox(QStringLiteral("Make\ndefault")), kMakeDefault));
    right->addStretch();
    auto* buttons = OkQuitButtons(QStringLiteral("Cancel"));
    auto* help = withId(new QPushButton(QStringLiteral("Help")), kHelp);
    buttons->addWidget(help);
    right->addLayout(buttons);
    layout->addLayout(right);
}

void TMCoptionDlg::SetupWindow()
{
    m_ready = false;
    s_option& o = m_options.option;
    // Must run before any control is filled, since it changes the record that the lines below
    // read. The result is the highest order the user may pick.
    const int h = ApplyMcOptionsSetup(o, m_highestOrder, m_fission);
    // With fission this box cannot be clicked; it follows the angular box through angularClicked.
    control(kReactionMom)->setEnabled(!m_fission);
    SetCellText(this, kHighestOrder, std::to_string(h));
    // With h = 3 the ids 9110 to 9112 stay usable, while 9113 and 9114 are greyed.
    for (int i = 0; i < 5; ++i)
        control(kFirstOrder + i)->setEnabled(i < h);
    // The clamp keeps the id within the five buttons whatever the record holds: order 3 gives
    // 9112, 0 would give 9110 and 7 would give 9114.
    SetChecked(this, kFirstOrder + std::clamp(o.MC_options_HighOrder, 1, 5) - 1, true);

    // Only the value 1 shows as checked; another value, such as 2, shows as unchecked and is
    // stored as 0 at OK.
    for (const McOptionBox& b : kMcOptionBoxes)
        SetChecked(this, b.id, o.*b.option == 1);
    // The user cannot change this box, but CmOk still reads it with the rest of the table, as it
    // does the other greyed boxes.
    control(kStragLat)->setEnabled(false);
    SetChecked(this, kCrossSections, o.MC_options_CS_use == 0);
    // For this pair and the next, 0 selects the first button and any other value the second, which
    // OK then stores as 1.
    SetChecked(this, o.MC_options_XY_orientation == 0 ? kAbsolute : kLocal, true);
    SetChecked(this, o.MC_options_MC_RadialSign == 0 ? kAlwaysPositive : kXSign, true);

    // Source mode 1 greys the reaction-loss and charge-state boxes and leaves the cross-section
    // box as it is. In the other modes those two stay usable, and the cross-section box is usable
    // in mode 2 only, so modes 0 and 3 grey it.
    if (m_sourceMode == 1) {
        control(kLossReaction)->setEnabled(false);
        control(kCharge)->setEnabled(false);
    } else {
        control(kCrossSections)->setEnabled(m_sourceMode == 2);
    }
    SetChecked(this, kMakeDefault, false);
    setNumericCell(kXSigma, "0-9. ", false);
    setNumericCell(kYSigma, "0-9. ", false);
    // A typed width outside the plotted range is refused at OK rather than clamped into it.
    setCellRange(kXSigma, {kMcSigmaMin, true, kMcSigmaMax, true});
    setCellRange(kYSigma, {kMcSigmaMin, true, kMcSigmaMax, true});
    // The widths are shown with four decimals and OK reads them back from the text, so 0.12345678
    // appears as 0.1235 and the further digits are not kept.
    SetCellValue(this, kXSigma, o.MC_options_AZQ_Xsigma, "%.4f");
    SetCellValue(this, kYSigma, o.MC_options_AZQ_Ysigma, "%.4f");
    m_ready = true;
}

// With fission, copies the angular box to the momentum box, which the user cannot click. For other
// reactions the two boxes are independent.
void TMCoptionDlg::angularClicked()
{
    if (m_ready && m_fission)
        SetChecked(this, kReactionMom, IsChecked(this, kReactionAng));
}

void TMCoptionDlg::CmOk()
{
    // The caller's record is written directly, without a working copy, so the new values are in
    // place as soon as this method has run.
    s_option& o = m_options.option;
    // The buttons exclude one another, so the search stops at the first checked one; if none were
    // checked, the order in the record would stay as it is.
    for (int i = 0; i < 5; ++i)
        if (IsChecked(this, kFirstOrder + i)) {
            o.MC_options_HighOrder = i + 1;
            break;
        }
    for (const McOptionBox& b : kMcOptionBoxes)
        o.*b.option = IsChecked(this, b.id) ? 1 : 0;
    // Reverses the mapping used in SetupWindow: checked gives 0, unchecked gives 1. The two places
    // must be changed together.
    o.MC_options_CS_use = IsChecked(this, kCrossSections) ? 0 : 1;
    o.MC_options_XY_orientation = IsChecked(this, kAbsolute) ? 0 : 1;
    o.MC_options_MC_RadialSign = IsChecked(this, kAlwaysPositive) ? 0 : 1;
    o.MC_options_AZQ_Xsigma = McSigmaFromText(CellText(this, kXSigma).c_str());
    o.MC_options_AZQ_Ysigma = McSigmaFromText(CellText(this, kYSigma).c_str());
    // Marked after all values are written. Without the tick the new options still hold in the
    // record, but this dialog does not mark their group as changed.
    if (IsChecked(this, kMakeDefault))
        MarkOptionGroupChanged(m_options, kMcOptionsGroup);
    CloseWindow(IDOK);
}

} // namespace zefo
