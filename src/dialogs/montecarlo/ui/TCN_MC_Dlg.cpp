/*
 * Lets the user choose the source of ions, the two plotted quantities with their blocks and up to
 * four gates, and starts Monte Carlo runs from these choices. Radio buttons and lists feed
 * m_model, from which deriveAxes and then refreshAxisLabels work out what is shown and enabled.
 * Block choices stay in the lists until readSelections copies them into m_x and m_y just before a
 * run or a check. RunMonteCarlo packs the state for the run, which calls back through RunHost.
 * Gates and options are written straight to the session, and m_ready holds back updates and runs
 * until SetupWindow has filled the lists.
 */
#include "dialogs/montecarlo/ui/TCN_MC_Dlg.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/line_in_force.h"
#include "beamline/line_sweeps.h"
#include "beamline/selected_fragment.h"
#include "beamline/MatrixKinem.h"
#include "dialogs/montecarlo/conjugate_kinematics.h"
#include "dialogs/montecarlo/ui/McRunHostQt.h"
#include "dialogs/montecarlo/ui/TMCFisInfDlg.h"
#include "dialogs/montecarlo/ui/TCN_MC_file_Dlg.h"
#include "dialogs/montecarlo/ui/TGateDlg.h"
#include "dialogs/montecarlo/ui/TMCoptionDlg.h"
#include "options/mechanism_mask.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/reaction_mechanism.h"
#include "numerics/scoped_restore.h"
#include "options/Options.h"
#include "options/options_in_force.h"
#include "platform/ui/Artwork.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/kinematics_matrix_fill.h"
#include "transport/transport_in_force.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zefo {

namespace {

constexpr const char* kNoFile = "-- no file --";
constexpr const char* kSourceNames[] = {"One selected fragment", "Group of isotopes already calculated",
                                        "List of isotopes from file", "Input ions rays from file"};
// The nucleus controls of the base dialog that only source mode 0 uses.
constexpr int kModeZeroEnabled[] = {TCN2reactDlg::kReactionList, TCN2Dlg::kChargeGroup, TCN2Dlg::kChargeList,
                                    530, 531, 532, 536, TCN2Dlg::kSetButton};
constexpr int kModeZeroShown[] = {TCNSDlg::kChartButtonApply, TCNSDlg::kZDown, TCNSDlg::kZUp, TCNSDlg::kNDown,
                                  TCNSDlg::kNUp, 541, 542};
// Control numbers of gate k start at kFirstGateUse + 10 * k: the check box, then the settings
// button at +1 and the two text lines at +2 and +3. The third gate (k = 2) thus uses offsets 20 to
// 23.
constexpr int kGateStride = 10;

// The control numbers of one axis, so that the same loops serve X and Y.
struct AxisIds {
    int firstQuantity, block, caption, start, stop, velocity, ion, rf, as;
};
// The index is also the axis number passed to m_model, so X has to stay first and Y second. The
// last number is the button that copies the block of the other axis.
constexpr AxisIds kAxisIds[2] = {
    {TCN_MC_Dlg::kFirstXQuantity, TCN_MC_Dlg::kXBlock, TCN_MC_Dlg::kXCaption, TCN_MC_Dlg::kXStart,
     TCN_MC_Dlg::kXStop, TCN_MC_Dlg::kXVelocity, TCN_MC_Dlg::kXIon, TCN_MC_Dlg::kXRfSignal, TCN_MC_Dlg::kXAsY},
    {TCN_MC_Dlg::kFirstYQuantity, TCN_MC_Dlg::kYBlock, TCN_MC_Dlg::kYCaption, TCN_MC_Dlg::kYStart,
     TCN_MC_Dlg::kYStop, TCN_MC_Dlg::kYVelocity, TCN_MC_Dlg::kYIon, TCN_MC_Dlg::kYRfSignal, TCN_MC_Dlg::kYAsX},
};

QComboBox* mcCombo(int id)
{
    auto* box = new QComboBox;
    SetControlId(box, id);
    box->setMinimumContentsLength(12);
    return box;
}

QPushButton* mcButton(int id, const char* text)
{
    auto* button = new QPushButton(QString::fromLatin1(text));
    SetControlId(button, id);
    return button;
}

// Gives -1 both when the control is missing and when nothing is selected; listed turns that into a
// null block.
int currentIndexOf(const QWidget* dialog, int id)
{
    const auto* box = FindControl<QComboBox>(dialog, id);
    return box ? box->currentIndex() : -1;
}

BLOCK* listed(const std::vector<BLOCK*>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : nullptr;
}

} // namespace

// The run's host for this dialog: its check of the settings and its count text.
class TCN_MC_Dlg::RunHost : public McRunHostQt {
public:
    RunHost(TCN_MC_Dlg& dialog, Session& session) : McRunHostQt(&dialog, session), m_dialog(dialog) {}
    bool CheckSettings() override { return m_dialog.CheckSettings(); }
    void ShowCalculatedCount() override { m_dialog.ShowCalculatedCount(); }
    // The run fills the dialog's own matrix rather than the one in McRunHostQt, so
    // KinematicsMatrix must be overridden together with this method. Otherwise the run would read
    // a matrix that was never filled.
    int PrepareConjugateKinematics(const Creglage& fragment, int mechanism) override
    {
        return m_dialog.PrepareConjugateKinematics(fragment, mechanism) != 0.0 ? 1 : 0;
    }
    const MatrixKinem* KinematicsMatrix() override { return m_dialog.m_kinematics.get(); }

private:
    TCN_MC_Dlg& m_dialog;
};

TCN_MC_Dlg::TCN_MC_Dlg(QWidget* parent, Session& session, Creglage& fragment, const char* caption, int mode,
                       int* resultCode, int blockPlace, int resourceId)
    : TCN2reactDlg(parent, session, fragment, caption, mode, resultCode, resourceId),
      m_model(session.options.monteCarloMemory)
{
    MonteCarloDialogMemory& memory = session.options.monteCarloMemory;
    memory.dialogOpen = true;
    // The remembered mode becomes an offset to the source radio buttons, of which there are four,
    // so a value outside 0 to 3 is pulled to the nearest end.
    m_sourceMode = std::clamp(memory.sourceMode, 0, 3);
    LineSetup& setup = session.lineSetup;
    if (setup.line)
        m_initialBlock = McInitialBlock(*setup.line, blockPlace);
    // Plot block, START and STOP begin at the same place. readSelections replaces them with the
    // listed choices before a run.
    const BlockRef at(setup, m_initialBlock);
    m_x = TransPlot_component(m_model.Kind(McDialogModel::kX), at, at, at);
    m_y = TransPlot_component(m_model.Kind(McDialogModel::kY), at, at, at);
    auto host = std::make_unique<RunHost>(*this, session);
    // Capturing this is sound because the host is a member and goes with the dialog. The box is
    // enabled but left unchecked, so adding to the window remains a deliberate choice for the next
    // run.
    host->windowRemembered = [this] {
        control(kAddToPrevious)->setEnabled(true);
        SetChecked(this, kAddToPrevious, false);
    };
    m_host = std::move(host);
    buildControls();

    CommandTable& table = addCommandTable();
    table.on(kPlot, this, &TCN_MC_Dlg::RunMonteCarlo);
    for (const AxisIds& a : kAxisIds) {
        table.onRange(a.firstQuantity, a.firstQuantity + kMcRadioCount - 1, this, &TCN_MC_Dlg::quantityClicked);
        // A new block on one axis can also move the other one, when that follows it, so both axes
        // are derived again.
        table.onNotify(a.block, CBN_SELCHANGE, [this] {
            deriveAxes();
            refreshAxisLabels();
        });
    }
    table.on(kXRfSignal, [this] { rfClicked(McDialogModel::kX); });
    table.on(kYRfSignal, [this] { rfClicked(McDialogModel::kY); });
    for (int axis = 0; axis < 2; ++axis) {
        table.onNotify(kAxisIds[axis].velocity, CBN_SELCHANGE, [this, axis] {
            m_model.ChooseVelocity(axis, currentIndexOf(this, kAxisIds[axis].velocity));
            refreshAxisLabels();
        });
        table.onNotify(kAxisIds[axis].ion, CBN_SELCHANGE, [this, axis] {
            m_model.ChooseIonParameter(axis, currentIndexOf(this, kAxisIds[axis].ion));
            refreshAxisLabels();
        });
    }
    for (int k = 0; k < 4; ++k) {
        table.on(kFirstGateUse + kGateStride * k, [this, k] { gateUseClicked(k); });
        table.on(kFirstGateUse + kGateStride * k + 1, [this, k] { gateSettings(k); });
    }
    table.onRange(kFirstSource, kFirstSource + 3, this, &TCN_MC_Dlg::sourceClicked);
    table.on(kXAsY, [this] { copyBlock(kYBlock, kXBlock); });
    table.on(kYAsX, [this] { copyBlock(kXBlock, kYBlock); });
    table.on(kDistribution, this, &TCN_MC_Dlg::distribution);
    table.on(kOptions, this, &TCN_MC_Dlg::openOptions);
    table.on(kPrefragments, this, &TCN_MC_Dlg::showPrefragments);
    table.on(kToFile, this, &TCN_MC_Dlg::toFile);
    table.on(kListFileButton, this, &TCN_MC_Dlg::openListFile);
    table.on(kInputRaysButton, this, &TCN_MC_Dlg::openInputRays);
    table.on(kOrderButton, this, &TCN_MC_Dlg::nextOrder);
    // A plot window announces its closing with this command, and plotWindowClosing finds out
    // whether it is the remembered one.
    table.on(TGraph::kPlotWindowClosing, this, &TCN_MC_Dlg::plotWindowClosing);
}

// Covers a dialog destroyed without CmCancel. After CmCancel the flag is already cleared and is
// left alone, since another dialog may have set it again in the meantime.
TCN_MC_Dlg::~TCN_MC_Dlg()
{
    if (!m_closed)
        session().options.monteCarloMemory.dialogOpen = false;
}

// Makes the controls and their numbers only. The block, velocity and ion lists stay empty until
// SetupWindow fills them, and the command table finds the controls by number.
void TCN_MC_Dlg::buildControls()
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(180, 200, 200));
    colours.setColor(QPalette::WindowText, QColor(0, 0, 50));
    setPalette(colours);

    QVBoxLayout* extension = extensionLayout();
    auto* source = new QGroupBox(QStringLiteral("Source of ions"));
    auto* sourceGrid = new QGridLayout(source);
    for (int i = 0; i < 4; ++i)
        sourceGrid->addWidget(withId(new QRadioButton(QString::fromLatin1(kSourceNames[i])), kFirstSource + i), i, 0);
    sourceGrid->addWidget(mcButton(kListFileButton, kNoFile), 2, 1);
    sourceGrid->addWidget(mcButton(kInputRaysButton, kNoFile), 3, 1);
    extension->addWidget(source);

    auto* axes = new QHBoxLayout;
    for (int axis = 0; axis < 2; ++axis) {
        const AxisIds& a = kAxisIds[axis];
        auto* group = new QGroupBox(QString::fromLatin1(axis == 0 ? "X-axis" : "Y-axis"));
        auto* grid = new QGridLayout(group);
        for (int r = 0; r < kMcRadioCount; ++r) {
            auto* radio = withId(new QRadioButton(QString::fromLatin1(McRadioCaption(r))), a.firstQuantity + r);
            // Ten buttons to a column: r = 13 lands in row 3 of column 1. Rows 10 and up are left
            // for the lists below.
            grid->addWidget(radio, r % 10, r / 10);
        }
        grid->addWidget(mcCombo(a.velocity), 10, 0);
        grid->addWidget(mcCombo(a.ion), 10, 1);
        grid->addWidget(withId(new QLabel(QString::fromLatin1(kMcAfterBlock)), a.caption), 11, 0);
        auto* blockRow = new QHBoxLayout;
        blockRow->addWidget(mcCombo(a.block), 1);
        blockRow->addWidget(mcButton(a.as, axis == 0 ? "as\nY" : "as\nX"));
        grid->addLayout(blockRow, 11, 1);
        grid->addWidget(new QLabel(QStringLiteral("START")), 12, 0);
        grid->addWidget(mcCombo(a.start), 12, 1);
        grid->addWidget(new QLabel(QStringLiteral("STOP")), 13, 0);
        grid->addWidget(mcCombo(a.stop), 13, 1);
        grid->addWidget(withId(new QCheckBox(QStringLiteral("Cyclotron RF-signal")), a.rf), 14, 1);
        axes->addWidget(group);
    }
    // The axes and the gates, the tallest part, stand beside the nucleus, the source and the buttons, so
    // that the dialog and each of its buttons show whole on a 768-pixel screen.
    QVBoxLayout* side = sideColumn();
    side->addLayout(axes);

    auto* modes = new QHBoxLayout;
    modes->addWidget(withId(new QLabel(QStringLiteral("Envelope mode")), kEnvelopePicture));
    modes->addWidget(withId(new QLabel(QStringLiteral("Energy deposition mode")), kDepositionPicture));
    side->addLayout(modes);

    auto* gates = new QGroupBox(QStringLiteral("Gates"));
    auto* gateGrid = new QGridLayout(gates);
    for (int k = 0; k < 4; ++k) {
        const int id = kFirstGateUse + kGateStride * k;
        gateGrid->addWidget(withId(new QCheckBox(QStringLiteral("Gate %1").arg(k + 1)), id), k, 0);
        gateGrid->addWidget(mcButton(id + 1, "Settings"), k, 1);
        gateGrid->addWidget(withId(new QLabel, id + 2), k, 2);
        gateGrid->addWidget(withId(new QLabel, id + 3), k, 3);
    }
    side->addWidget(gates);
    side->addStretch(1);

    auto* run = new QHBoxLayout;
    auto* add = withId(new QCheckBox(QStringLiteral("Add in the previous MC plot window")), kAddToPrevious);
    // There is no window to add to yet; windowRemembered enables the box after a run has made one.
    add->setEnabled(false);
    run->addWidget(add);
    run->addWidget(withId(new QLabel, kCalculatedCount));
    extension->addLayout(run);
    auto* buttons = new QGridLayout;   // two rows of three
    buttons->addWidget(mcButton(kOrderButton, "Order 1"), 0, 0);
    buttons->addWidget(mcButton(kDistribution, "Distribution"), 0, 1);
    buttons->addWidget(mcButton(kPlot, "2D-plot"), 0, 2);
    buttons->addWidget(mcButton(kOptions, "MC transmission options"), 1, 0);
    buttons->addWidget(mcButton(kPrefragments, "Show Prefragments"), 1, 1);
    buttons->addWidget(mcButton(kToFile, "MC calculation to file"), 1, 2);
    extension->addStretch(1);
    extension->addLayout(buttons);
}

void TCN_MC_Dlg::SetupWindow()
{
    TCN2reactDlg::SetupWindow();
    // While this is false deriveAxes, refreshAxisLabels and RunMonteCarlo return at once, so a
    // change notice sent during the filling cannot act on half-filled lists.
    m_ready = false;
    refreshFileButtons();
    // The 2D-plot button starts the run instead. CmOk still does the same if an OK command
    // arrives.
    if (QWidget* ok = control(IDOK))
        ok->hide();
    SetCellText(this, IDCANCEL, "Quit");

    const LineSetup& setup = session().lineSetup;
    if (setup.line) {
        m_blocks = McPlotBlocks(*setup.line);
        m_matter = McMatterBlocks(*setup.line);
    }
    // The two lists hold different selections of the line's blocks, so the place of the initial
    // block is looked up in each of them separately.
    const int place = McListIndexAtOrAfter(m_blocks, m_initialBlock);
    const int matterPlace = McListIndexAtOrAfter(m_matter, m_initialBlock);
    for (int axis = 0; axis < 2; ++axis) {
        const AxisIds& a = kAxisIds[axis];
        auto* block = control<QComboBox>(a.block);
        for (const BLOCK* b : m_blocks)
            block->addItem(QString::fromLatin1(b->GetName()));
        // An empty list takes index -1, Qt's value for no selection, which readSelections later
        // skips.
        block->setCurrentIndex(m_blocks.empty() ? -1 : place);
        for (const int id : {a.start, a.stop}) {
            auto* box = control<QComboBox>(id);
            for (const BLOCK* b : m_matter)
                box->addItem(QString::fromLatin1(b->GetName()));
        }
        // START begins at the first matter block and STOP at the place found for the initial
        // block.
        control<QComboBox>(a.start)->setCurrentIndex(m_matter.empty() ? -1 : 0);
        control<QComboBox>(a.stop)->setCurrentIndex(m_matter.empty() ? -1 : matterPlace);
        SetChecked(this, a.rf, Component(axis).rfFlag != 0);

        SetChecked(this, a.firstQuantity + m_model.RadioIndex(axis), true);
        auto* velocity = control<QComboBox>(a.velocity);
        for (const char* v : McVelocityChoices())
            velocity->addItem(QString::fromLatin1(v));
        velocity->setCurrentIndex(m_model.VelocityChoice(axis));
        auto* ion = control<QComboBox>(a.ion);
        for (const char* v : McIonParameterChoices())
            ion->addItem(QString::fromLatin1(v));
        ion->setCurrentIndex(m_model.IonChoice(axis));
    }
    s_option& option = session().options.option;
    // Another line may support fewer orders than the option was set for. With a stored order of 5
    // and a highest order of 2 the option itself becomes 2, not just the button's display.
    if (setup.line)
        option.MC_options_HighOrder = std::min(option.MC_options_HighOrder, HighestMatrixOrder(*setup.line));
    showOrder();
    SetChecked(this, kFirstSource + m_sourceMode, true);
    // Calculated isotopes take the charge-state setting of the calculation they came from the
    // options with, and have reaction losses switched on. sourceClicked does the same when the
    // user changes to this source.
    if (m_sourceMode == 1) {
        option.MC_options_charge = option.Display_ChargeState;
        option.MC_options_loss_reaction = 1;
    }

    // Has to come before the calls below, which do nothing while the dialog is not ready.
    m_ready = true;
    deriveAxes();
    CheckEntry(0);
    refreshAxisLabels();
    for (int k = 0; k < 4; ++k) {
        const bool used = session().monteCarloGates[static_cast<std::size_t>(k)].IsShown();
        SetChecked(this, kFirstGateUse + kGateStride * k, used);
        control(kFirstGateUse + kGateStride * k + 1)->setVisible(used);
        refreshGate(k);
    }
}

// The base class goes first, so that for the listed nucleus controls the source mode has the last
// word. They are usable only in mode 0, and each file button only in its own mode.
void TCN_MC_Dlg::CheckEntry(int force)
{
    TCN2reactDlg::CheckEntry(force);
    const bool single = m_sourceMode == 0;
    for (const int id : kModeZeroEnabled)
        if (QWidget* w = control(id))
            w->setEnabled(single);
    for (const int id : kModeZeroShown)
        if (QWidget* w = control(id))
            w->setVisible(single);
    // The file choices open through the program's dialogs: without an opener they stay greyed.
    control(kListFileButton)->setEnabled(m_openDialog && m_sourceMode == 2);
    control(kInputRaysButton)->setEnabled(m_openDialog && m_sourceMode == 3);
    ShowCalculatedCount();
}

// Prefragments exist only for the kinematics mechanisms, so the button comes and goes with the
// reaction choice.
void TCN_MC_Dlg::StoreReactionChoice()
{
    TCN2reactDlg::StoreReactionChoice();
    if (QWidget* button = control(kPrefragments))
        button->setVisible(IsKinematicsMechanism(session().calculation.ReactionChoice));
}

// Serves the radio buttons of both axes. The axis is told from the number alone, which needs the Y
// numbers to lie above the X ones: kFirstYQuantity + 3 means axis Y, quantity 3.
void TCN_MC_Dlg::quantityClicked(int id)
{
    const int axis = id >= kFirstYQuantity ? McDialogModel::kY : McDialogModel::kX;
    const int r = id - kAxisIds[axis].firstQuantity;
    if (IsChecked(this, id))
        m_model.ChooseQuantity(axis, r);
    deriveAxes();
    // Choosing time of flight takes the RF flag from its check box again. For other quantities the
    // stored flag is not touched.
    if (r == mckind::kTimeOfFlight)
        (axis == McDialogModel::kX ? m_x : m_y).rfFlag = IsChecked(this, kAxisIds[axis].rf) ? 1 : 0;
    refreshAxisLabels();
}

// An axis whose quantity follows the other one gets the same block, and its own list is greyed.
// Callers run refreshAxisLabels afterwards, which sets the enabled state of the block list once
// more from the model's view.
void TCN_MC_Dlg::deriveAxes()
{
    if (!m_ready)
        return;
    for (int axis = 0; axis < 2; ++axis) {
        auto* own = control<QComboBox>(kAxisIds[axis].block);
        if (m_model.FollowsOther(axis)) {
            // Both block lists are filled from m_blocks in the same order, so an index means the
            // same block in each.
            own->setCurrentIndex(currentIndexOf(this, kAxisIds[1 - axis].block));
            own->setEnabled(false);
        } else {
            own->setEnabled(true);
        }
    }
    const McAxisFlags flags = m_model.Flags();
    control(kDepositionPicture)->setVisible(flags.Deposition());
    control(kEnvelopePicture)->setVisible(flags.Envelope());
    control(kToFile)->setVisible(m_model.ToFileShown());
}

void TCN_MC_Dlg::refreshAxisLabels()
{
    if (!m_ready)
        return;
    for (int axis = 0; axis < 2; ++axis) {
        const AxisIds& a = kAxisIds[axis];
        const McAxisView v = m_model.View(axis, IsChecked(this, a.rf));
        SetCellText(this, a.caption, v.caption);
        control(a.caption)->setVisible(v.captionShown);
        control(a.block)->setEnabled(v.blockEnabled);
        control(a.as)->setEnabled(v.blockEnabled);
        control(a.start)->setEnabled(v.startStopEnabled);
        control(a.stop)->setEnabled(v.stopEnabled);
        control(a.rf)->setVisible(v.rfShown);
        control(a.velocity)->setEnabled(v.velocityEnabled);
        control(a.ion)->setEnabled(v.ionEnabled);
    }
    // The quantity kinds reach the components here, so a change in the model has to be followed by
    // this method before a run sees it.
    m_x.kind = m_model.Kind(McDialogModel::kX);
    m_y.kind = m_model.Kind(McDialogModel::kY);
    ShowCalculatedCount();
}

// With the RF signal on, STOP is set to the first matter block and locked. Unchecking frees the
// list but does not bring back the earlier choice.
void TCN_MC_Dlg::rfClicked(int axis)
{
    const AxisIds& a = kAxisIds[axis];
    const bool checked = IsChecked(this, a.rf);
    (axis == McDialogModel::kX ? m_x : m_y).rfFlag = checked ? 1 : 0;
    if (checked)
        control<QComboBox>(a.stop)->setCurrentIndex(m_matter.empty() ? -1 : 0);
    control(a.stop)->setEnabled(!checked);
}

// Reacts only to the button that is now checked, not to the one that lost its mark.
void TCN_MC_Dlg::sourceClicked(int id)
{
    if (!IsChecked(this, id))
        return;
    m_sourceMode = id - kFirstSource;
    if (m_sourceMode == 1) {
        s_option& option = session().options.option;
        option.MC_options_charge = option.Display_ChargeState;
        option.MC_options_loss_reaction = 1;
    }
    CheckEntry(0);
}

// The use of a gate is stored in the session, not in the dialog, so it is still there when the
// dialog is opened again.
void TCN_MC_Dlg::gateUseClicked(int gate)
{
    const int id = kFirstGateUse + kGateStride * gate;
    const bool used = IsChecked(this, id);
    session().monteCarloGates[static_cast<std::size_t>(gate)].SetShown(used ? 1 : 0);
    control(id + 1)->setVisible(used);
    refreshGate(gate);
}

// The gate dialog works on the session's gate itself, so after OK only the two text lines need
// refreshing.
void TCN_MC_Dlg::gateSettings(int gate)
{
    TGateDlg dialog(this, session().monteCarloGates[static_cast<std::size_t>(gate)], session().lineSetup);
    if (runModal(dialog) == IDOK)
        refreshGate(gate);
}

void TCN_MC_Dlg::refreshGate(int gate)
{
    const int id = kFirstGateUse + kGateStride * gate;
    const McGateLines lines =
        McGateTexts(session().monteCarloGates[static_cast<std::size_t>(gate)], &session().lineSetup);
    SetCellText(this, id + 2, lines.first);
    SetCellText(this, id + 3, lines.second);
    control(id + 2)->setEnabled(lines.firstEnabled);
    control(id + 3)->setEnabled(lines.secondEnabled);
    control(id + 3)->setVisible(lines.secondShown);
}

void TCN_MC_Dlg::copyBlock(int from, int to)
{
    control<QComboBox>(to)->setCurrentIndex(currentIndexOf(this, from));
}

// Shows the picture for the order when the artwork has one, with the text emptied, and falls back
// to plain text otherwise.
void TCN_MC_Dlg::showOrder()
{
    const int order = session().options.option.MC_options_HighOrder;
    auto* button = control<QPushButton>(kOrderButton);
    if (Artwork::hasBitmap(kOrderGlyph + order)) {
        button->setIcon(QIcon(Artwork::bitmap(kOrderGlyph + order)));
        button->setText(QString());
    } else {
        button->setText(QStringLiteral("Order %1").arg(order));
    }
    button->update();
}

// Steps round from 1 to the highest order of the line: with a highest order of 3 it goes 1, 2, 3,
// 1. Without a line the order stays 1.
void TCN_MC_Dlg::nextOrder()
{
    int& order = session().options.option.MC_options_HighOrder;
    const int highest = session().lineSetup.line ? HighestMatrixOrder(*session().lineSetup.line) : 1;
    order = order + 1 > highest ? 1 : order + 1;
    showOrder();
}

void TCN_MC_Dlg::openOptions()
{
    const int highest = session().lineSetup.line ? HighestMatrixOrder(*session().lineSetup.line) : 1;
    TMCoptionDlg dialog(this, session().options, highest,
                        IsKinematicsMechanism(session().calculation.ReactionChoice), m_sourceMode);
    runModal(dialog);
    // The order can be changed in the options dialog as well, so the button is brought up to date
    // whatever way that dialog ended.
    showOrder();
}

// Calculates the dialog's nucleus for the chosen reaction alone, with the dialog hidden meanwhile.
// The fragment is assigned to the line first, because the main window's command takes no nucleus
// from here.
void TCN_MC_Dlg::distribution()
{
    hide();
    SendToMainWindow(kCmShowChart);
    Options& options = session().options;
    SelectedFragment(session().lineSetup).Assign(Fragment());
    {
        // The reaction setting is replaced for this block only, with a negative choice taken as 0.
        // The calculation must therefore finish inside the braces.
        const ScopedRestore<int> reaction(options.option.Mechanism_Reaction,
                                          std::max(session().calculation.ReactionChoice, 0));
        // The mask is saved before it is narrowed to one mechanism and put back after the
        // calculation. An early return between the two would leave the user's other mechanisms
        // switched off.
        SaveMechanismMask(options);
        SelectOnlyCurrentMechanism(options);
        // The windows of this dialog keep their events while the calculation changes the store.
        for (TGraph* graph : findChildren<TGraph*>(Qt::FindDirectChildrenOnly))
            graph->CmPauseRun();
        // The command returns once handled, so the settings can be restored right after it.
        SendToMainWindow(kCmCalculateOneNucleus);
        if (m_showCalculation)
            m_showCalculation();
        RestoreMechanismMask(options);
    }
    show();
    SendToMainWindow(kCmRefreshAfterDistribution);
    ShowCalculatedCount();
}

// Returns 0 when there is no conjugate fragment. The matrix is made on first use and shared by
// showPrefragments and the run, so each call overwrites the result of the one before.
double TCN_MC_Dlg::PrepareConjugateKinematics(const Creglage& nucleus, int mechanism)
{
    if (!m_kinematics)
        m_kinematics = std::make_unique<MatrixKinem>();
    return zefo::PrepareConjugateKinematics(CalculationContextOf(session()), *m_kinematics, nucleus, mechanism);
}

// The matrix is filled first, as CurrentFragment reads from it. The error message serves both a
// failed preparation and a missing fragment.
void TCN_MC_Dlg::showPrefragments()
{
    const Celement* projectile = nullptr;
    if (PrepareConjugateKinematics(Fragment(), session().calculation.ReactionChoice) != 0.0)
        projectile = CurrentFragment(session().lineSetup, *m_kinematics);
    if (!projectile) {
        MessageBox("Error!", "There is not a conjugate fission fragment for this case!", MB_ICONSTOP);
        return;
    }
    // The dialog is the window's parent and frees it, so nothing is deleted here.
    auto* window = new TMCFisInfDlg(this, *m_kinematics, *projectile);
    window->Create();
}

// Asks for the file settings, carries them over to the controls as if the user had chosen them,
// and starts a run. Cancel returns before the axes and m_writeRays are changed.
void TCN_MC_Dlg::toFile()
{
    int place = std::max(currentIndexOf(this, kXBlock), 0);
    SelectedFragment(session().lineSetup).Assign(Fragment());
    s_RayFileData& settings = session().options.rayFile;
    Session& s = session();
    TCN_MC_file_Dlg dialog(this, settings, place, m_sourceMode, s.options,
                           {s.lineSetup, s.calculation.ReactionChoice, s.monteCarloGates});
    if (runModal(dialog) != IDOK)
        return;
    m_writeRays = 1;
    // The index is kept within the block list: with 5 blocks a place of 7 becomes 4. The inner
    // maximum keeps the upper bound at 0 for an empty list, as clamp needs bounds in order.
    for (const int id : {kXBlock, kYBlock})
        control<QComboBox>(id)->setCurrentIndex(std::clamp(place, 0, std::max(static_cast<int>(m_blocks.size()) - 1, 0)));
    const int xRadio = kFirstXQuantity + std::clamp(settings.X_axis, 0, kMcRadioCount - 1);
    const int yRadio = kFirstYQuantity + std::clamp(settings.Y_axis, 0, kMcRadioCount - 1);
    // The button has to be checked before quantityClicked is called, because that method passes
    // only a checked button on to the model.
    SetChecked(this, xRadio, true);
    quantityClicked(xRadio);
    SetChecked(this, yRadio, true);
    quantityClicked(yRadio);
    for (const int id : {kXStart, kYStart})
        control<QComboBox>(id)->setCurrentIndex(m_matter.empty() ? -1 : 0);
    // Fills the first Nlocations places and sets the others to null, so no block of an earlier
    // file run is left over. An index outside the block list gives null too.
    for (int i = 0; i < s_RayFileData::kLocations; ++i)
        m_locationBlocks[static_cast<std::size_t>(i)] =
            i < settings.Nlocations ? listed(m_blocks, settings.locat[static_cast<std::size_t>(i)]) : nullptr;
    RunMonteCarlo();
}

// Without an opener nothing happens; the button text changes only after OK.
void TCN_MC_Dlg::openListFile()
{
    if (m_openDialog && m_openDialog(kListFileDialog) == IDOK)
        refreshFileButtons();
}

void TCN_MC_Dlg::openInputRays()
{
    if (m_openDialog && m_openDialog(kInputRaysDialog) == IDOK)
        refreshFileButtons();
}

void TCN_MC_Dlg::refreshFileButtons()
{
    const s_paths& paths = session().options.paths;
    const auto text = [](const std::string& file, int count) {
        return file.empty() ? std::string(kNoFile) : StripPathAndExtension(file, 0) + StringPrintf(": %d", count);
    };
    // SecondTop is the index of the last entry, so one is added for the count: a top of 11 shows
    // as ": 12" after the file name.
    SetCellText(this, kListFileButton,
                text(paths.mcIsotopeListFile, CalculatedFragments(session().calculation).SecondTop() + 1));
    SetCellText(this, kInputRaysButton, text(paths.mcInputRaysFile, session().monteCarloInputRays));
}

// The command can come from any plot window of the dialog. Only the closing of the remembered
// window forgets it and disables the check box.
void TCN_MC_Dlg::plotWindowClosing()
{
    if (!PreviousGraph() || !PreviousGraph()->closing)
        return;
    m_previousGraph = nullptr;
    SetChecked(this, kAddToPrevious, false);
    control(kAddToPrevious)->setEnabled(false);
}

// Copies the listed blocks into both components. Where nothing is selected the component keeps the
// block it had.
void TCN_MC_Dlg::readSelections()
{
    const LineSetup& setup = session().lineSetup;
    for (int axis = 0; axis < 2; ++axis) {
        const AxisIds& a = kAxisIds[axis];
        TransPlot_component& c = axis == McDialogModel::kX ? m_x : m_y;
        if (BLOCK* b = listed(m_blocks, currentIndexOf(this, a.block)))
            c.SetBlock(TransPlot_component::kBlock, BlockRef(setup, b));
        if (BLOCK* b = listed(m_matter, currentIndexOf(this, a.start)))
            c.SetBlock(TransPlot_component::kStart, BlockRef(setup, b));
        if (BLOCK* b = listed(m_matter, currentIndexOf(this, a.stop)))
            c.SetBlock(TransPlot_component::kStop, BlockRef(setup, b));
    }
}

// Called by the run through RunHost. The run works on copies of m_x and m_y that were taken before
// this call, so changes made to the components here would not reach it.
bool TCN_MC_Dlg::CheckSettings()
{
    readSelections();
    const BLOCK* stripper = session().lineSetup.line ? session().lineSetup.line->StripperAsBlock() : nullptr;
    // A text returned here is the reason for refusing and is shown to the user; no text means that
    // the settings are accepted.
    if (const auto refusal = McCheckSettings(m_x, m_y, m_model.Flags(), stripper)) {
        MessageBox(kMcCheckSettingsCaption, *refusal, MB_ICONSTOP);
        return false;
    }
    return true;
}

void TCN_MC_Dlg::ShowCalculatedCount()
{
    if (control(kCalculatedCount))
        SetCellText(this, kCalculatedCount,
                    StringPrintf("(Ncalc = %d)", CalculatedFragments(session().calculation).Top() + 1));
}

void TCN_MC_Dlg::RunMonteCarlo()
{
    if (!m_ready)
        return;
    // Must come before m_x and m_y are copied into the state, or the run would plot at the blocks
    // of an earlier selection.
    readSelections();
    McRunDialogState state;
    state.fragment = &Fragment();
    state.mechanism = session().calculation.ReactionChoice;
    state.sourceMode = m_sourceMode;
    state.x = m_x;
    state.y = m_y;
    state.addToPrevious = IsChecked(this, kAddToPrevious);
    state.writeRays = m_writeRays;
    state.locationBlocks = m_locationBlocks;
    const McRunResult result = zefo::RunMonteCarlo(state, session(), *m_host);
    // The run clears the flag in the state once its entries exist. Without copying it back, the
    // next ordinary plot would write a rays file as well.
    m_writeRays = state.writeRays;
    m_lastRun = result;
    // The cast relies on m_host handing out only McGraphWindow objects. A run that returns no
    // window leaves the remembered one as it was.
    if (result.window)
        m_previousGraph = &static_cast<McGraphWindow*>(result.window)->Graph();
}

void TCN_MC_Dlg::CmOk() { RunMonteCarlo(); }

// The first call clears the open flag and closes; later ones return at once. The source mode is
// remembered only when the close box was used, not after the Quit button.
void TCN_MC_Dlg::CmCancel()
{
    if (m_closed)
        return;
    MonteCarloDialogMemory& memory = session().options.monteCarloMemory;
    if (m_closeBox)
        memory.sourceMode = m_sourceMode;
    memory.dialogOpen = false;
    m_closed = true;
    Dialog::CmCancel();
}

void TCN_MC_Dlg::closeEvent(QCloseEvent* event)
{
    // Raised only while the base class handles the event, so that a CmCancel called from there can
    // tell the close box from the Quit button.
    m_closeBox = true;
    TCN2reactDlg::closeEvent(event);
    m_closeBox = false;
}

// Gives null when no window is remembered or when it has been destroyed, so callers must test the
// result.
TGraph* TCN_MC_Dlg::PreviousGraph() const { return qobject_cast<TGraph*>(m_previousGraph.data()); }

// m_runModal, when set, stands in for the dialog's own Execute, and its result is treated the same
// way.
int TCN_MC_Dlg::runModal(Dialog& dialog) { return m_runModal ? m_runModal(dialog) : dialog.Execute(); }

} // namespace zefo
