/*
 * Shows a two-body kinematics calculation and passes the user's input to it. The numbers and the
 * rules on what is visible, enabled or read-only belong to the model m_model; most handlers here
 * hand one changed value to it and call showModel, which writes the model's state back to the
 * controls listed in m_cellIds. SetupWindow must start the model from the session's beam, target
 * and fragment before anything is shown. The m_writing flag keeps the dialog's own writing from
 * returning as user input. Plot commands collect their arguments from the model and leave the
 * drawing to other functions.
 */
#include "calculators/ui/TMonitorDlg.h"

#include "base/number_text.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/selected_fragment.h"
#include "calculators/reaction_kinematics_plot.h"
#include "calculators/ui/reaction_kinematics_plot_command.h"
#include "calculators/ui/rutherford_plot_command.h"
#include "dialogs/montecarlo/fragment_plot_window.h"
#include "dialogs/montecarlo/ui/fragment_plot_windows.h"
#include "nucdata/CIngradient.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "options/Options.h"
#include "platform/ui/Artwork.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "reactions/fusion/fusion_depth.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"
#include "session/Session.h"
#include "transport/CalculationContext.h"
#include "transport/fusion_over_target.h"
#include "transport/transport_in_force.h"
#include "views/nucleus_choice.h"
#include "views/web_addresses.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <string>
#include <utility>

namespace zefo {

namespace {

namespace mc = monitorcell;

constexpr const char* kMonitorCaption = "Kinematics calculator (relativistic)";
constexpr int kMonitorEditLimit = 20;
constexpr int kMonitorSourceLimit = 50;
// Compared with the session's reaction mechanism in SetupWindow, where it makes the compound
// nucleus the beam.
constexpr int kFusionFissionMechanism = 2;
constexpr int kMonitorSpinCount = 20;   // 0..19 and 1/2..39/2
const QColor kMonitorBackground(195, 198, 198);
const QColor kMonitorInk(50, 0, 50);

// Radio buttons of each choice, in the order of the value they stand for.
constexpr int kReactionTypeRadios[3] = {mc::kTwoBody, mc::kScattering, mc::kBreakUp};
constexpr int kParticleRadios[3] = {mc::kHeavyIon, mc::kNeutron, mc::kGamma};
// The position in this array is the stored set-up mode, so the order must not change. Modes 1 and
// 3 are the two with product D's angle as input, and CmKinematicsPlot relies on that. The columns
// on the screen have another order, lab before CM.
constexpr int kModeRadios[4] = {mc::kModeCmC, mc::kModeCmD, mc::kModeLabC, mc::kModeLabD};
constexpr int kPlaceRadios[3] = {TMonitorDlg::kPlaceEntrance, TMonitorDlg::kPlaceMiddle, TMonitorDlg::kPlaceExit};
constexpr int kPlotEnergyRadios[2] = {TMonitorDlg::kPlotAfterReaction, TMonitorDlg::kPlotAtDetectors};
// Position 0 is the upward search and 1 the downward one, the same values that
// SearchDirectionChanged passes to the model.
constexpr int kSearchRadios[2] = {TMonitorDlg::kSearchUp, TMonitorDlg::kSearchDown};

// The edits whose typing goes to the model.
constexpr int kMonitorEdits[] = {mc::kExcitationA, mc::kExcitationB, mc::kExcitationC, mc::kExcitationD,
                                 mc::kLabAngleC,   mc::kLabAngleD,   mc::kCmAngleC,    mc::kCmAngleD,
                                 mc::kDistanceC,   mc::kWidthC,      mc::kHeightC,     mc::kDistanceD,
                                 mc::kWidthD,      mc::kHeightD,     mc::kUserCrossSection,
                                 mc::kBeamEnergy,  mc::kBeamIntensity};

// With id 0 the label is fixed text. A label that the model is to fill needs an id here and an
// entry in the list at the end of buildControls.
QLabel* monitorText(QWidget* parent, const QString& text, int id = 0)
{
    auto* label = new QLabel(text, parent);
    if (id)
        SetControlId(label, id);
    return label;
}

// The filter names the characters the cell accepts; a null filter sets no restriction, as the beam
// cells need for their units. The width is fixed, so a caller that wants a growing cell must lift
// the maximum again.
QLineEdit* monitorEdit(QWidget* parent, int id, const char* filter, int limit = kMonitorEditLimit)
{
    auto* edit = withId(new QLineEdit(parent), id);
    edit->setMaxLength(limit);
    edit->setFixedWidth(78);
    if (filter)
        SetCellFilter(edit, filter);
    return edit;
}

// Turning autoDefault off keeps Enter from pressing whichever button has the focus, which leaves
// it to the one default button, the kinematics plots.
QPushButton* monitorButton(QWidget* parent, int id, const QString& text)
{
    auto* button = withId(new QPushButton(text, parent), id);
    button->setAutoDefault(false);
    return button;
}

// Turns a group of radio buttons into the value it stands for: the position of the first checked
// one. If none is checked the caller's fallback comes back, usually the value already in force.
int checkedIndex(const QWidget* dialog, const int* radios, int count, int unchanged)
{
    for (int i = 0; i < count; ++i)
        if (IsChecked(dialog, radios[i]))
            return i;
    return unchanged;
}

// The reverse of checkedIndex. An index outside the group, such as -1, changes nothing, so a
// stored value that fits no button leaves the group as it is.
void checkRadio(QWidget* dialog, const int* radios, int count, int index)
{
    if (index >= 0 && index < count)
        SetChecked(dialog, radios[index], true);
}

// A group of radio buttons in a box, laid out in a row or a column.
QGroupBox* radioGroup(QWidget* parent, const QString& title, std::initializer_list<std::pair<int, const char*>> radios,
                      bool row)
{
    auto* box = new QGroupBox(title, parent);
    // The cast gives both branches of the conditional a common type; a QHBoxLayout pointer and a
    // QVBoxLayout pointer have none of their own.
    QBoxLayout* layout = row ? static_cast<QBoxLayout*>(new QHBoxLayout(box)) : new QVBoxLayout(box);
    // The group is a child of the box, so it is deleted with it.
    auto* group = new QButtonGroup(box);
    for (const auto& [id, text] : radios) {
        auto* radio = withId(new QRadioButton(QString::fromLatin1(text), box), id);
        group->addButton(radio);
        layout->addWidget(radio);
    }
    return box;
}

} // namespace

// Repeats the beam dialog until the user accepts or gives up. A request to pick on the chart ends
// the dialog, lets the pick run with the caller hidden, and opens the dialog again on the picked
// nucleus. The result is true only after OK, with the beam in copy; after a cancel copy may still
// hold a picked nucleus, so callers should pass a copy and drop it on false.
bool RunCalculatorBeamDialog(QWidget& caller, DialogRegistry& registry, Session& session, Cproj& copy, int* picks)
{
    for (;;) {
        // Made anew in each round, so that the pick answer of the last round cannot be read as the
        // answer of this one.
        NucleusChoice choice;
        choice.record = &copy;
        choice.mode = 0;   // the chart button ends the dialog with the pick answer
        const int result = registry.Open(TMonitorDlg::kBeamDialog, DialogRequest{&caller, session, 0, &choice});
        if (result == IDOK)
            return true;
        if (choice.answer != NucleusChoice::kPickOnChart)
            return false;
        // The caller is hidden for the length of the pick and shown again before the dialog
        // reopens on it as parent.
        caller.hide();
        SendToMainWindow(kCmPickOnChart);   // returns once the pick is over
        // The pick leaves its result in the session's selected fragment, which is where the
        // nucleus is fetched from.
        copy.AssignNucleus(SelectedFragment(session.lineSetup));
        caller.show();
        // The counter is optional. It is only added to, so a caller that wants the picks of one
        // run sets it to zero first.
        if (picks)
            ++*picks;
    }
}

std::optional<Celement> ChooseCalculatorNucleus(QWidget& caller, DialogRegistry& registry, Session& session,
                                                const Celement& nucleus, const char* caption)
{
    // The dialog works on this copy, so the caller's nucleus is never changed.
    Creglage copy(session.options.option, nucleus);
    NucleusChoice choice;
    choice.nucleus = &copy;
    choice.caption = caption;
    choice.mode = TMonitorDlg::kChooseNucleusMode;
    if (registry.Open(TMonitorDlg::kChooseNucleusDialog,
                      DialogRequest{&caller, session, TMonitorDlg::kChooseNucleusMode, &choice}) != IDOK)
        return std::nullopt;
    // The answer is read from the session's selected fragment and not from the copy above.
    // Anything but OK has already returned an empty result, so an old selection is not mistaken
    // for an answer.
    return Celement(SelectedFragment(session.lineSetup));
}

// A null web pointer selects the program's own addresses. The model is set up with the session's
// options, nuclear data and stored monitor settings, so the session must outlive the dialog.
// Controls are built before the commands are bound to their ids, and the model is started only in
// SetupWindow.
TMonitorDlg::TMonitorDlg(QWidget* parent, Session& session, DialogRegistry& registry, const WebAddresses* web,
                         int resourceId)
    : Dialog(parent, resourceId), m_session(session), m_registry(registry),
      m_web(web ? *web : ProgramWebAddresses()),
      m_model({session.options, session.nuclear, session.options.calculators.MonitorSettings,
               &session.options.CurrentDistributionPoints})
{
    setWindowTitle(QString::fromLatin1(kMonitorCaption));
    setModal(false);
    buildControls();
    CommandTable& table = addCommandTable();
    // All buttons of a group share one handler, which finds the chosen one itself by asking
    // checkedIndex; the same holds for the five groups below.
    for (int id : kReactionTypeRadios)
        table.on(id, this, &TMonitorDlg::ReactionTypeChanged);
    for (int id : kParticleRadios)
        table.on(id, this, &TMonitorDlg::ParticleChanged);
    for (int id : kModeRadios)
        table.on(id, this, &TMonitorDlg::SetupModeChanged);
    for (int id : kSearchRadios)
        table.on(id, this, &TMonitorDlg::SearchDirectionChanged);
    for (int id : kPlaceRadios)
        table.on(id, this, &TMonitorDlg::ReactionPlaceChanged);
    for (int id : kPlotEnergyRadios)
        table.on(id, this, &TMonitorDlg::PlotEnergyChanged);
    // The id is captured by value, since the loop variable is gone by the time a cell reports a
    // change.
    for (int id : kMonitorEdits)
        table.onNotify(id, EN_CHANGE, [this, id] { EditChanged(id); });
    table.onNotify(mc::kIntegerSpin, CBN_SELCHANGE, [this] { SpinChanged(mc::kIntegerSpin); })
        .onNotify(mc::kHalfSpin, CBN_SELCHANGE, [this] { SpinChanged(mc::kHalfSpin); })
        .on(mc::kMott, this, &TMonitorDlg::MottChanged)
        .on(mc::kShare, this, &TMonitorDlg::ShareExcitation)
        .on(mc::kBeamButton, this, &TMonitorDlg::CmBeam)
        .on(mc::kEnergyButton, this, &TMonitorDlg::CmBeam)
        .on(mc::kIntensityButton, this, &TMonitorDlg::CmBeam)
        .on(mc::kTargetButton, this, &TMonitorDlg::CmTarget)
        .on(kTargetButton2, this, &TMonitorDlg::CmTarget)
        .on(mc::kFragmentButton, this, &TMonitorDlg::CmFragment)
        .on(mc::kKinematicsPlot, this, &TMonitorDlg::CmKinematicsPlot)
        .on(mc::kRutherfordPlot, this, &TMonitorDlg::CmRutherfordPlot)
        .on(mc::kFragmentPlot2D, [this] { CmFragmentPlot2D(); })
        .on(mc::kEnergyEnergyPlot, [] {})
        .on(kThreeBody, this, &TMonitorDlg::CmThreeBody)
        .on(kHelp, [this] { openDocument("4_17/zefo_4_17.html", "the kinematics calculator's documentation"); })
        .on(mc::kMottInfo, [this] { openDocument("paper/2006_june_utilities.pdf#page=12", "Mott scattering"); })
        .on(mc::kOptimumQInfo, [this] { openDocument("9_10/9_10_279_Qoptim.pdf", "the optimum Q value"); });
}

TMonitorDlg::~TMonitorDlg() = default;

// Creates the controls, gives them their ids and lays them out; values and visibility come later
// from showModel. Several controls share a grid cell and depend on the model to show the right
// one. The closing list names the controls that showModel keeps up to date.
void TMonitorDlg::buildControls()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kMonitorBackground);
    colours.setColor(QPalette::WindowText, kMonitorInk);
    setPalette(colours);
    setAutoFillBackground(true);

    // Two rows that fit a 1366 x 768 screen: above, the reaction type, the beam and the options of where
    // and how; below, the participants and the set-up with its results, the tallest group, beside them.
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* bottom = new QHBoxLayout;

    // Reactions and the beam's kind.
    auto* reactions = new QGroupBox(QStringLiteral("Reactions"), this);
    auto* r = new QGridLayout(reactions);
    // The group makes the three buttons exclusive; they carry no value themselves, only an id
    // whose place in kReactionTypeRadios is the value.
    auto* typeGroup = new QButtonGroup(reactions);
    const std::pair<int, const char*> types[] = {{mc::kTwoBody, "TWO BODY reaction"},
                                                 {mc::kScattering, "SCATTERING"},
                                                 {mc::kBreakUp, "BREAKUP (FISSION)\n(gamma-emission)"}};
    const char* formulas[] = {"B ( A , C ) D", "B ( A , C=A ) D=B", "x ( A , C D ) x"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = withId(new QRadioButton(QString::fromLatin1(types[i].second), reactions), types[i].first);
        typeGroup->addButton(radio);
        r->addWidget(radio, i, 0);
        r->addWidget(monitorText(reactions, QString::fromLatin1(formulas[i])), i, 1);
    }
    top->addWidget(reactions, 0, Qt::AlignTop);

    auto* beam = new QGroupBox(QStringLiteral("A. Beam"), this);
    auto* b = new QGridLayout(beam);
    auto* particles = new QButtonGroup(beam);
    const std::pair<int, const char*> kinds[] = {{mc::kHeavyIon, "Heavy ion"}, {mc::kNeutron, "Neutron"},
                                                 {mc::kGamma, "Gamma"}};
    for (int i = 0; i < 3; ++i) {
        auto* radio = withId(new QRadioButton(QString::fromLatin1(kinds[i].second), beam), kinds[i].first);
        particles->addButton(radio);
        b->addWidget(radio, 0, i);
    }
    b->addWidget(monitorButton(beam, mc::kEnergyButton, QStringLiteral("Beam energy = ")), 1, 0);
    // The beam's cells hold a value with its unit ("100.0 MeV/u"): they take the width of their two columns.
    for (const auto& [row, id] : {std::pair{1, mc::kBeamEnergy}, std::pair{2, mc::kBeamIntensity}}) {
        QLineEdit* edit = monitorEdit(beam, id, nullptr, kMonitorSourceLimit);
        // monitorEdit has fixed the width at 78. Keeping that as the minimum and lifting the
        // maximum lets the cell grow over its two columns.
        edit->setMinimumWidth(edit->width());
        edit->setMaximumWidth(QWIDGETSIZE_MAX);
        b->addWidget(edit, row, 1, 1, 2);
    }
    b->addWidget(monitorButton(beam, mc::kIntensityButton, QStringLiteral("Intensity = ")), 2, 0);
    b->addWidget(monitorButton(beam, kTargetButton2, QStringLiteral("Target thickness = ")), 3, 0);
    b->addWidget(FramedValueCell(beam, mc::kTargetThickness, 120, Qt::AlignLeft | Qt::AlignVCenter), 3, 1, 1, 2);
    b->addWidget(monitorText(beam, QString(), mc::kEcm), 4, 0, 1, 3);
    top->addWidget(beam, 0, Qt::AlignTop);

    // The participants.
    auto* parts = new QGroupBox(QStringLiteral("Participants"), this);
    auto* p = new QGridLayout(parts);
    p->addWidget(monitorText(parts, QStringLiteral("ME  [MeV]")), 0, 2);
    p->addWidget(monitorText(parts, QStringLiteral("E*  [MeV]")), 0, 3);
    // This array and the four below run in step: index 0 to 3 is A, B, C, D, and participant i
    // sits in grid row i + 1, under the headings. A change of order in one has to be made in all
    // of them.
    const int buttons[4] = {mc::kBeamButton, mc::kTargetButton, mc::kFragmentButton, mc::kResidueButton};
    const char* buttonTexts[4] = {"Beam", "Target", "Fragment", "Residual"};
    const int names[4] = {mc::kNameA, mc::kNameB, mc::kNameC, mc::kNameD};
    const int excesses[4] = {mc::kMassExcessA, mc::kMassExcessB, mc::kMassExcessC, mc::kMassExcessD};
    const int excitations[4] = {mc::kExcitationA, mc::kExcitationB, mc::kExcitationC, mc::kExcitationD};
    for (int i = 0; i < 4; ++i) {
        p->addWidget(monitorButton(parts, buttons[i], QString::fromLatin1(buttonTexts[i])), i + 1, 0);
        p->addWidget(FramedValueCell(parts, names[i], 70, Qt::AlignLeft | Qt::AlignVCenter), i + 1, 1);
        p->addWidget(FramedValueCell(parts, excesses[i], 70), i + 1, 2);
        p->addWidget(monitorEdit(parts, excitations[i], " 0-9."), i + 1, 3);
    }
    p->addWidget(monitorText(parts, QStringLiteral("Spin"), mc::kSpinLabel), 5, 0);
    // Whole and half spins have a list each. Both stand in the same grid cell, and the model's
    // visibility decides which is seen.
    auto* integerSpins = withId(new QComboBox(parts), mc::kIntegerSpin);
    auto* halfSpins = withId(new QComboBox(parts), mc::kHalfSpin);
    // The position carries the spin: s = 3 adds "3" to one list and "7/2" to the other, and
    // SpinChanged turns position 3 back into 3.0 or 3.5.
    for (int s = 0; s < kMonitorSpinCount; ++s) {
        integerSpins->addItem(QString::fromStdString(StringPrintf("%d", s)));
        halfSpins->addItem(QString::fromStdString(StringPrintf("%d/2", 2 * s + 1)));
    }
    p->addWidget(integerSpins, 5, 1);
    p->addWidget(halfSpins, 5, 1);
    p->addWidget(withId(new QCheckBox(QStringLiteral("Use Mott's scattering"), parts), mc::kMott), 5, 2, 1, 2);
    p->addWidget(monitorButton(parts, mc::kMottInfo, QStringLiteral("?")), 5, 4);
    p->addWidget(monitorText(parts, QString(), mc::kQValue), 6, 0, 1, 2);
    p->addWidget(monitorText(parts, QString(), mc::kOptimumQ), 6, 2, 1, 2);
    p->addWidget(monitorButton(parts, mc::kShare, QStringLiteral("S")), 6, 4);
    p->addWidget(monitorButton(parts, mc::kOptimumQInfo, QStringLiteral("?")), 6, 5);
    p->addWidget(monitorText(parts, QString(), mc::kNegativeQ), 7, 0, 1, 6);
    p->addWidget(monitorText(parts, QString(), mc::kGammaZero), 8, 0, 1, 6);
    p->addWidget(monitorText(parts, QString(), mc::kBelowThreshold), 9, 0, 1, 6);
    // A refused text is told beside the participants, in the room their group has below the warnings.
    QLabel* refusal = monitorText(parts, QString(), mc::kRefusal);
    // The refusal is wrapped, so a long text takes more lines instead of widening the group.
    refusal->setWordWrap(true);
    QPalette red = refusal->palette();
    red.setColor(QPalette::WindowText, QColor(200, 0, 0));
    refusal->setPalette(red);
    p->addWidget(refusal, 10, 0, 1, 6);
    p->setRowStretch(11, 1);   // the rows stay together at the top when warnings are hidden
    auto* partsColumn = new QVBoxLayout;
    partsColumn->addWidget(parts);
    bottom->addLayout(partsColumn);

    top->addWidget(radioGroup(this, QStringLiteral("Reaction takes place at the"),
                              {{kPlaceEntrance, "ENTRANCE of the target"},
                               {kPlaceMiddle, "MIDDLE of the target"},
                               {kPlaceExit, "EXIT of the target"}},
                              false),
                   0, Qt::AlignTop);
    auto* right = new QVBoxLayout;
    right->addWidget(radioGroup(this, QStringLiteral("Search an angle in CM"),
                                {{kSearchUp, "from 0 degrees and up"}, {kSearchDown, "from 180 degrees and down"}},
                                false));
    right->addWidget(radioGroup(this, QStringLiteral("For Kinematics Plots use energy values "),
                                {{kPlotAfterReaction, "after reaction"}, {kPlotAtDetectors, "at entrance of detectors"}},
                                false));
    // The label is created even when the program carries no picture; it is then simply empty.
    auto* picture = withId(new QLabel(this), kPicture);
    if (Artwork::hasBitmap(8901))
        picture->setPixmap(Artwork::bitmap(8901));
    partsColumn->addWidget(picture);
    right->addStretch(1);
    top->addLayout(right);
    top->addStretch(1);
    outer->addLayout(top);

    // The set-up: input angle, angles, detectors; then the calculations in columns lab C, lab D, CM C, CM D.
    auto* setup = new QGroupBox(QStringLiteral("Set-up"), this);
    auto* s = new QGridLayout(setup);
    // Column heads: the frame, then the product (D's head says "gamma (D)" for a photon).
    s->addWidget(monitorText(setup, QStringLiteral("LAB")), 0, 1, 1, 2, Qt::AlignHCenter);
    s->addWidget(monitorText(setup, QStringLiteral("CM")), 0, 3, 1, 2, Qt::AlignHCenter);
    s->addWidget(monitorText(setup, QStringLiteral("fragment (C)")), 1, 1);
    s->addWidget(monitorText(setup, QStringLiteral("residual (D)"), mc::kResidueHead), 1, 2);
    s->addWidget(monitorText(setup, QStringLiteral("fragment (C)")), 1, 3);
    s->addWidget(monitorText(setup, QStringLiteral("residual (D)"), mc::kResidueHead2), 1, 4);
    auto* modes = new QButtonGroup(setup);
    // Both arrays follow the screen columns: lab C, lab D, CM C, CM D. The mode number does not
    // follow them, as the first column is mode 2 in kModeRadios, so each button must be found by
    // its id and not by its column.
    const int angleCells[4] = {mc::kLabAngleC, mc::kLabAngleD, mc::kCmAngleC, mc::kCmAngleD};
    const int modeByColumn[4] = {mc::kModeLabC, mc::kModeLabD, mc::kModeCmC, mc::kModeCmD};
    for (int c = 0; c < 4; ++c) {
        auto* radio = withId(new QRadioButton(setup), modeByColumn[c]);
        modes->addButton(radio);
        s->addWidget(radio, 2, c + 1);
        s->addWidget(monitorEdit(setup, angleCells[c], " 0-9."), 3, c + 1);
    }
    s->addWidget(monitorText(setup, QStringLiteral("Angle (deg) =")), 3, 0);
    const char* detectorRows[3] = {"R (cm) =", "w (cm) =", "h (cm) ="};
    const int detectorC[3] = {mc::kDistanceC, mc::kWidthC, mc::kHeightC};
    const int detectorD[3] = {mc::kDistanceD, mc::kWidthD, mc::kHeightD};
    for (int i = 0; i < 3; ++i) {
        s->addWidget(monitorText(setup, QString::fromLatin1(detectorRows[i])), 4 + i, 0);
        s->addWidget(monitorEdit(setup, detectorC[i], " 0-9."), 4 + i, 1);
        s->addWidget(monitorEdit(setup, detectorD[i], " 0-9."), 4 + i, 2);
    }
    struct ResultRow {
        const char* label;
        int cells[4];   // 0: none
    };
    // One entry for each result line, its cells in the column order above. A 0 marks a quantity
    // that has no CM value, and the loop below leaves that place free for a unit.
    const ResultRow rows[] = {
        {"Counting in monitor =", {mc::kRateC, mc::kRateD, 0, 0}},
        {"Differential Cross Section =",
         {mc::kLabCrossSectionC, mc::kLabCrossSectionD, mc::kCmCrossSectionC, mc::kCmCrossSectionD}},
        {"Energy after reaction  =", {mc::kLabEnergyC, mc::kLabEnergyD, mc::kCmEnergyC, mc::kCmEnergyD}},
        {"Energy at the entrance   \nof detectors =", {mc::kEntranceEnergyC, mc::kEntranceEnergyD, 0, 0}},
        {"Maximum Angle =", {mc::kMaxAngleC, mc::kMaxAngleD, 0, 0}},
        {"Solid Angle =", {mc::kLabSolidAngleC, mc::kLabSolidAngleD, mc::kCmSolidAngleC, mc::kCmSolidAngleD}},
        {"delta Theta =", {mc::kLabWidthC, mc::kLabWidthD, mc::kCmWidthC, mc::kCmWidthD}},
    };
    // Rows 0 and 1 hold the heads, 2 the mode buttons, 3 the angles and 4 to 6 the detector sizes,
    // so the results start at 7. A row added above has to move this number.
    constexpr int kFirstResultRow = 7;
    int line = kFirstResultRow;
    for (const ResultRow& row : rows) {
        s->addWidget(monitorText(setup, QString::fromLatin1(row.label)), line, 0);
        for (int c = 0; c < 4; ++c)
            if (row.cells[c])
                s->addWidget(FramedValueCell(setup, row.cells[c], 78), line, c + 1);
        ++line;
    }
    // The user's cross section sits where the CM cross section of C is shown for a Rutherford scattering.
    const int r0 = kFirstResultRow;
    // Row r0 + 1 = 8, column 3, already holds the CM cross section of C from the loop above;
    // visibility set in showModel decides between the two.
    s->addWidget(monitorEdit(setup, mc::kUserCrossSection, " 0-9.+-eE"), r0 + 1, 3);
    // Units stand right after the last cell of their line: in column 3 where there are lab values
    // only, in column 5 where the CM columns are filled too.
    s->addWidget(monitorText(setup, QStringLiteral("pps")), r0, 3);
    s->addWidget(monitorText(setup, QStringLiteral("mb/sr")), r0 + 1, 5);
    s->addWidget(monitorText(setup, QStringLiteral("MeV/u**")), r0 + 2, 5);
    s->addWidget(monitorText(setup, QStringLiteral("MeV/u ( ** for gamma [MeV] )")), r0 + 3, 3, 1, 3);
    s->addWidget(monitorText(setup, QStringLiteral("deg")), r0 + 4, 3);
    s->addWidget(monitorText(setup, QStringLiteral("msr")), r0 + 5, 5);
    s->addWidget(monitorText(setup, QStringLiteral("deg")), r0 + 6, 5);
    // An empty column takes up the spare width, which keeps the cells and their units together
    // when the dialog is widened.
    s->setColumnStretch(6, 1);
    bottom->addWidget(setup, 1);
    outer->addLayout(bottom);

    // These warnings lie below both rows of groups and start empty; the model supplies text and
    // visibility through showModel.
    for (int id : {mc::kStopped, mc::kBeyondMaximum, mc::kInBeam}) {
        QLabel* warning = monitorText(this, QString(), id);
        QPalette red = warning->palette();
        red.setColor(QPalette::WindowText, QColor(200, 0, 0));
        warning->setPalette(red);
        outer->addWidget(warning);
    }

    auto* commands = new QHBoxLayout;
    QPushButton* plot = monitorButton(this, mc::kKinematicsPlot, QStringLiteral("Kinematics plots"));
    plot->setDefault(true);   // Enter draws the kinematics plots
    commands->addWidget(plot);
    commands->addWidget(monitorButton(this, mc::kRutherfordPlot, QStringLiteral("Rutherford plot")));
    commands->addWidget(monitorButton(this, mc::kFragmentPlot2D, QStringLiteral("2D fragment plot\n  (Monte Carlo)")));
    commands->addWidget(monitorButton(this, mc::kEnergyEnergyPlot, QStringLiteral("Energy-Energy plot")));
    commands->addWidget(monitorButton(this, kThreeBody, QStringLiteral("3-body kinematics")));
    commands->addStretch(1);
    commands->addWidget(monitorButton(this, kHelp, QStringLiteral("Help")));
    commands->addWidget(monitorButton(this, IDCANCEL, QStringLiteral("Quit")));
    outer->addLayout(commands);

    // Every control the model speaks for.
    const int spoken[] = {
        mc::kTwoBody, mc::kScattering, mc::kBreakUp, mc::kBeamButton, mc::kTargetButton, mc::kFragmentButton,
        mc::kResidueButton, mc::kNameA, mc::kNameB, mc::kNameC, mc::kNameD, mc::kMassExcessA, mc::kMassExcessB,
        mc::kMassExcessC, mc::kMassExcessD, mc::kExcitationA, mc::kExcitationB, mc::kExcitationC, mc::kExcitationD,
        mc::kSpinLabel, mc::kIntegerSpin, mc::kHalfSpin, mc::kEnergyButton, mc::kIntensityButton, mc::kBeamEnergy,
        mc::kBeamIntensity, mc::kTargetThickness, mc::kEcm, mc::kQValue, mc::kOptimumQ, mc::kShare,
        mc::kOptimumQInfo, mc::kMott, mc::kMottInfo, mc::kLabAngleC, mc::kLabAngleD, mc::kCmAngleC, mc::kCmAngleD,
        mc::kDistanceC, mc::kWidthC, mc::kHeightC, mc::kDistanceD, mc::kWidthD, mc::kHeightD,
        mc::kUserCrossSection, mc::kRateC, mc::kRateD, mc::kLabCrossSectionC, mc::kLabCrossSectionD,
        mc::kCmCrossSectionC, mc::kCmCrossSectionD, mc::kLabEnergyC, mc::kLabEnergyD, mc::kCmEnergyC,
        mc::kCmEnergyD, mc::kEntranceEnergyC, mc::kEntranceEnergyD, mc::kMaxAngleC, mc::kMaxAngleD,
        mc::kLabSolidAngleC, mc::kLabSolidAngleD, mc::kCmSolidAngleC, mc::kCmSolidAngleD, mc::kLabWidthC,
        mc::kLabWidthD, mc::kCmWidthC, mc::kCmWidthD, mc::kResidueHead, mc::kResidueHead2, mc::kNegativeQ,
        mc::kStopped, mc::kGammaZero, mc::kBelowThreshold, mc::kInBeam, mc::kBeyondMaximum, mc::kKinematicsPlot,
        mc::kRutherfordPlot, mc::kFragmentPlot2D, mc::kEnergyEnergyPlot, mc::kRefusal};
    // showModel visits only these ids. A new control whose text, visibility or enabled state is to
    // come from the model must be listed, or it stays as built. The buttons for set-up mode,
    // search direction, reaction place and plot energy are absent, because SetupWindow sets them
    // once and afterwards the user's click does.
    m_cellIds.assign(std::begin(spoken), std::end(spoken));
}

// Starts the model from the session, with a substitute for each thing the session lacks, then puts
// the stored settings on the radio buttons. The beam, the target material and the fragment are
// local copies, so the session's own are not changed here.
void TMonitorDlg::SetupWindow()
{
    Options& options = m_session.options;
    LineSetup& setup = m_session.lineSetup;
    const int mechanism = options.option.Mechanism_Reaction;
    // A session without a projectile gets a fixed beam, so the calculator can open in any case.
    Cproj beam = setup.projectile ? *setup.projectile : Cproj(6, 6, 6, 100.0, 1.0, Cproj::kPnA);
    const BLOCK_Cible* targetBlock = setup.line ? setup.line->TargetBlock() : nullptr;
    // Without a target block the material is built from the layer defaults.
    const Compound material =
        targetBlock ? targetBlock->Material() : Compound(options.layerDefaults, 6, 1.0, 1);
    // With no setting fragment the beam nucleus itself is the first fragment C.
    const Celement settingFragment = setup.settingFragment ? Celement(*setup.settingFragment) : Celement(beam);
    double beamExcitation = 0.0;
    // Taken before the fusion branch can replace the beam, so the Monte Carlo plot keeps the
    // projectile's energy and not that of the compound nucleus.
    m_fragmentPlotEnergy = beam.GetEnergy();
    // Needs a real projectile and a real target block; with either substitute from above, the beam
    // stays as it is.
    if (mechanism == kFusionFissionMechanism && setup.projectile && targetBlock) {
        // The beam of a fusion-fission: the compound nucleus as it leaves the target's entrance.
        const FusionDepthTable& depths = CompoundEnergyOverTarget(CalculationContextOf(m_session));
        // Only the first ingredient of a compound target enters as the target nucleus; a material
        // without ingredients falls back to a fixed one.
        const CIngradient* first = material.Ingredient(0);
        const Celement targetNucleus = first ? Celement(*first) : Celement(6, 6, 6, 0);
        // Record 0 of the depth table supplies both the centre-of-mass energy and the excitation,
        // so the two belong to the same depth in the target.
        const MonitorCompoundBeam compound =
            CompoundNucleusBeam(options, m_session.nuclear, beam, beam.GetEnergy(), targetNucleus,
                                depths.records[0][kDepthEcm], depths.records[0][kDepthEstar]);
        // From here on beam is the compound nucleus, and Start below gets it together with its
        // excitation.
        beam = compound.beam;
        beamExcitation = compound.excitation;
    }
    m_model.Start(beam, material, settingFragment, mechanism, beamExcitation);

    const s_monitor_settings& s = m_model.Settings();
    // These four groups are set here and not in showModel, so this must follow Start, and a stored
    // value outside a group leaves it unset.
    checkRadio(this, kModeRadios, 4, s.setupMode);
    checkRadio(this, kSearchRadios, 2, s.searchDirection);
    checkRadio(this, kPlaceRadios, 3, s.reactionPlace);
    checkRadio(this, kPlotEnergyRadios, 2, s.plotEnergy);
    for (int id : {mc::kIntegerSpin, mc::kHalfSpin})
        if (auto* combo = control<QComboBox>(id))
            combo->setCurrentIndex(0);
    showModel();
}

// Copies the model's state to the controls. An empty text means "leave the control's text alone",
// so the model cannot blank a cell in this way; it hides the control instead. Radio buttons, check
// boxes and combo boxes match none of the three casts and get only their visibility and enabled
// state in the loop.
void TMonitorDlg::showModel()
{
    // Writing to an edit raises the same change notice as typing. With the flag up EditChanged
    // returns at once; without it each write would call the model and then showModel again.
    m_writing = true;
    for (int id : m_cellIds) {
        QWidget* widget = control(id);
        if (!widget)
            continue;
        const std::string& text = m_model.Text(id);
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // Equal text is not written again, because setText moves the cursor to the end and
            // would disturb the user in the middle of a number. A cell the model has no text for
            // keeps what was typed.
            if (!text.empty() && edit->text().toStdString() != text)
                edit->setText(QString::fromStdString(text));
            edit->setReadOnly(m_model.IsReadOnly(id));
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (!text.empty())
                label->setText(QString::fromStdString(text));
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            if (!text.empty())
                button->setText(QString::fromStdString(text));
        }
        widget->setHidden(!m_model.IsVisible(id));
        widget->setEnabled(m_model.IsEnabled(id));
    }
    // The model may settle on another type, particle or Mott state than the one clicked, so these
    // are read back each time.
    checkRadio(this, kReactionTypeRadios, 3, m_model.ReactionType());
    checkRadio(this, kParticleRadios, 3, m_model.Particle());
    SetChecked(this, mc::kMott, m_model.MottChecked());
    m_writing = false;
}

void TMonitorDlg::EditChanged(int id)
{
    // Ignores the changes made by showModel itself and those that come while the dialog is still
    // being set up, before the model has a beam.
    if (m_writing || !isSetUp())
        return;
    m_model.EditChanged(id, CellText(this, id));
    showModel();
}

void TMonitorDlg::ReactionTypeChanged()
{
    // If no button is checked the type falls back to 2, the break-up.
    m_model.SetReactionType(checkedIndex(this, kReactionTypeRadios, 3, 2));
    showModel();
}

void TMonitorDlg::ParticleChanged()
{
    m_model.SetParticle(checkedIndex(this, kParticleRadios, 3, m_model.Particle()));
    showModel();
}

void TMonitorDlg::SetupModeChanged()
{
    m_model.SetSetupMode(checkedIndex(this, kModeRadios, 4, m_model.Settings().setupMode));
    showModel();
}

void TMonitorDlg::SearchDirectionChanged()
{
    m_model.SetSearchDirection(IsChecked(this, kSearchUp) ? 0 : 1);
    showModel();
}

void TMonitorDlg::ReactionPlaceChanged()
{
    // With no button checked -1 goes to the model, where the other groups hand back their present
    // value or a valid default.
    m_model.SetReactionPlace(checkedIndex(this, kPlaceRadios, 3, -1));
    showModel();
}

void TMonitorDlg::PlotEnergyChanged()
{
    // No showModel here: the choice changes no cell of this dialog, and CmKinematicsPlot reads it
    // from the settings when a plot is drawn.
    m_model.SetPlotEnergy(checkedIndex(this, kPlotEnergyRadios, 2, m_model.Settings().plotEnergy));
}

void TMonitorDlg::SpinChanged(int combo)
{
    const auto* box = control<QComboBox>(combo);
    // A combo box with nothing selected has index -1, which would otherwise become a negative
    // spin.
    if (!box || box->currentIndex() < 0)
        return;
    // The position is the whole part of the spin: position 2 gives 2.0 in the whole-number list
    // and 2.5, shown as "5/2", in the half list.
    m_model.SetSpin(box->currentIndex() + (combo == mc::kHalfSpin ? 0.5 : 0.0));
    showModel();
}

void TMonitorDlg::MottChanged()
{
    m_model.SetMott(IsChecked(this, mc::kMott));
    showModel();
}

void TMonitorDlg::ShareExcitation()
{
    m_model.ShareExcitation();
    showModel();
}

// Serves the beam, energy and intensity buttons alike. It works only for a heavy ion, as neutrons
// and photons are not chosen through the beam dialog. The dialog edits a copy, so the model keeps
// its beam if the user cancels.
void TMonitorDlg::CmBeam()
{
    if (!m_model.IsReady() || m_model.Particle() != kMonitorHeavyIon)
        return;
    Cproj copy(m_model.Beam());
    if (!RunCalculatorBeamDialog(*this, m_registry, m_session, copy))
        return;
    // The session's selected fragment is set to the new beam nucleus, fully stripped, so accepting
    // a beam here changes the program's current fragment as well.
    SelectedFragment(m_session.lineSetup).AssignFullyStripped(copy);
    // Kept in step with the beam by hand, since CmFragmentPlot2D takes the projectile energy from
    // this field and not from the model.
    m_fragmentPlotEnergy = copy.GetEnergy();
    m_model.SetBeam(copy);
    showModel();
}

void TMonitorDlg::CmTarget()
{
    if (!m_model.IsReady())
        return;
    // The thickness dialog gets a pointer to this copy, which must live until Open returns. The
    // model sees the new material only after OK.
    Compound material(m_model.TargetMaterial());
    DialogRequest request{this, m_session, 0};
    request.material = &material;
    request.caption = "Target";
    if (m_registry.Open(kThicknessDialog, request) != IDOK)
        return;
    m_model.SetTargetMaterial(material);
    showModel();
}

void TMonitorDlg::CmFragment()
{
    if (!m_model.IsReady())
        return;
    // An empty result means the user cancelled, and then neither the model nor the display is
    // touched.
    if (const std::optional<Celement> chosen =
            ChooseCalculatorNucleus(*this, m_registry, m_session, m_model.C(), "Fragment")) {
        m_model.SetFragment(*chosen);
        showModel();
    }
}

// Packs the model's present state into the arguments of the kinematics plots. One detector is the
// selected one and supplies the general angle and energy fields; both detectors' lab angles and
// widths are passed beside it.
void TMonitorDlg::CmKinematicsPlot()
{
    // The enabled state is asked of the model and not of the button, so the check holds for any
    // way the command arrives.
    if (!m_model.IsReady() || !m_model.IsEnabled(mc::kKinematicsPlot))
        return;
    const s_monitor_settings& s = m_model.Settings();
    // The selected detector: the residue's when its angle is the input.
    const bool residue = s.setupMode == 1 || s.setupMode == 3;
    // Detector 0 belongs to C and 1 to D. In set-up mode 3, for example, D's lab angle is the
    // input, residue is true and detector 1 is selected.
    const MonitorDetector& selected = m_model.Detector(residue ? 1 : 0);
    ReactionKinematicsArgs args;
    args.E = m_model.ReactionEnergy();
    args.A = m_model.A();
    args.B = m_model.B();
    args.C = m_model.C();
    args.D = m_model.D();
    args.exA = m_model.Excitation(0);
    args.exB = m_model.Excitation(1);
    args.exC = m_model.Excitation(2);
    args.exD = m_model.Excitation(3);
    // A pointer to the model's own material, not a copy: it is valid only as long as this dialog,
    // and its contents change when the user picks another target.
    args.target = &m_model.TargetMaterial();
    args.place = s.reactionPlace;
    args.energyOption = s.plotEnergy;
    args.breakUp = m_model.BreakUp();
    args.Q = m_model.QValue();
    args.cmHalfWidth = selected.cmHalfWidth;
    args.cmCentre = selected.cmCentre;
    args.labHalfWidth = selected.labHalfWidth;
    args.labAngle = residue ? s.residueLabAngle : s.fragmentLabAngle;
    args.labHalfWidthC = m_model.Detector(0).labHalfWidth;
    args.labAngleC = s.fragmentLabAngle;
    args.labHalfWidthD = m_model.Detector(1).labHalfWidth;
    args.labAngleD = s.residueLabAngle;
    args.energyHalfWidth = selected.energyHalfWidth;
    // The energy has to match energyOption: 0 takes the mean energy right after the reaction,
    // anything else the energy at the detector's entrance.
    args.energy = s.plotEnergy == 0 ? selected.energyMean : selected.entranceEnergy;
    PlotReactionKinematics(this, m_session, args);
}

// The free function of the same name is called with its full namespace, because inside the class
// the plain name would find this method again. The callback opens the converter and holds this, so
// it may run only while the dialog exists.
void TMonitorDlg::CmRutherfordPlot()
{
    if (!m_model.IsReady() || !m_model.IsEnabled(mc::kRutherfordPlot))
        return;
    ::zefo::CmRutherfordPlot(this, m_session, m_model, [this](ReactionCinematiqueDistribution& kinematics) {
        DialogRequest request{this, m_session, kConverterMode};
        request.kinematics = &kinematics;   // the converter takes its own copy
        m_registry.Open(kConverterDialog, request);
    });
}

// There is no early return here: whether the reaction and its products are ready goes along as two
// flags, and FragmentPlotMonteCarlo decides what to do with them. Its graph is handed to the
// caller; the button's command ignores it.
TGraph* TMonitorDlg::CmFragmentPlot2D()
{
    FragmentCalculatorData calculator;
    calculator.reactionReady = m_model.IsReady();
    calculator.productsReady = m_model.IsEnabled(mc::kFragmentPlot2D);
    calculator.kinematics = m_model.Kinematics();
    // The reaction is named by its type button ("BREAKUP (FISSION)...").
    calculator.label = CellText(this, kReactionTypeRadios[m_model.ReactionType()]);
    // The reaction type is also the index into kReactionTypeRadios in the line above, so it has to
    // lie within 0 to 2.
    calculator.mode = m_model.ReactionType();
    calculator.beamKind = m_model.Particle();
    calculator.beamEnergy = m_model.Settings().sourceEnergy;
    // This can differ from beamEnergy above: after a fusion-fission start the model's beam is the
    // compound nucleus, while this field still holds the projectile's energy.
    calculator.projectileEnergy_MeVu = m_fragmentPlotEnergy;
    // Points into the model, so the material must not be replaced while the plot reads it.
    calculator.targetCompound = &m_model.TargetMaterial();
    return FragmentPlotMonteCarlo(calculator, this, m_session);
}

void TMonitorDlg::CmThreeBody()
{
    // With no address configured the user gets a message and nothing is opened.
    if (m_web.threeBodyKinematics.empty()) {
        MessageBox(kNoWebAddressCaption, NoWebAddressText("the three-body kinematics calculator"), MB_ICONINFORMATION);
        return;
    }
    Hooks().openDocument(m_web.threeBodyKinematics);
}

// Gives the help button and the two "?" buttons a common base address; path is relative to it, and
// what is the plain name of the page.
void TMonitorDlg::openDocument(const char* path, const char* what)
{
    OpenWebPage(m_web.documentationBase, path, what);
}

} // namespace zefo
