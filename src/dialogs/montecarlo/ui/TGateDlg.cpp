/*
 * Edits one Monte Carlo gate: its condition, the quantity it looks at, the blocks involved and the
 * two bounds. The work is done on m_copy, taken from the caller's gate in the constructor, and
 * SetupWindow() spreads that copy over the controls. The quantity is held as three indices, for
 * the radio, the velocity and the ion parameter; update() joins them into the component's kind and
 * sets which controls are enabled. The blocks and bounds are read from the controls only in
 * CmOk(), which assigns the copy to the caller's gate if the blocks pass its check.
 */
#include "dialogs/montecarlo/ui/TGateDlg.h"

#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "dialogs/montecarlo/McDialogModel.h"
#include "dialogs/montecarlo/mc_plot_texts.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zefo {

namespace {

QComboBox* gateCombo(int id)
{
    auto* box = new QComboBox;
    SetControlId(box, id);
    box->setMinimumContentsLength(14);
    return box;
}

// Adds the names in the order of the list, so a combo index is also an index into the vector.
// CmOk() relies on this to get from the selection back to the block; sorting the box would break
// it.
void fillGateBlocks(QComboBox* box, const std::vector<BLOCK*>& blocks)
{
    box->clear();
    for (const BLOCK* b : blocks)
        box->addItem(QString::fromLatin1(b->GetName()));
}

// Position of the block in the list, or 0 when it is not there, which also covers a null block.
// The third block gives 2; an unknown one shows the first entry, and OK then stores that entry.
int gateListIndex(const std::vector<BLOCK*>& blocks, const BLOCK* block)
{
    const auto it = std::find(blocks.begin(), blocks.end(), block);
    return it == blocks.end() ? 0 : static_cast<int>(it - blocks.begin());
}

} // namespace

TGateDlg::TGateDlg(QWidget* parent, o_gate& gate, const LineSetup& setup, int resourceId)
    : Dialog(parent, resourceId), m_gate(gate), m_setup(setup)
{
    // The caller's gate itself is normalised before it is copied, so the dialog starts from the
    // normalised state. Whatever this changes in the gate remains after Cancel.
    m_gate.Normalize(true, &m_setup);
    m_copy = m_gate;
    setWindowTitle(QStringLiteral("Gate for Monte Carlo calclulation transmission"));
    buildControls();
    CommandTable& table = addCommandTable();
    // The handlers get the index by subtracting the first id of the range, so the ids of each
    // range have to be consecutive and in the order of the choices.
    table.onRange(kFirstQuantity, kFirstQuantity + kMcRadioCount - 1, this, &TGateDlg::quantityClicked);
    table.onRange(kAbsent, kNot, this, &TGateDlg::modeClicked);
    table.on(kRfSignal, this, &TGateDlg::rfClicked);
    // An empty box reports index -1, which is raised to 0 so that McQuantityKind() gets no
    // negative index.
    table.onNotify(kVelocityBox, CBN_SELCHANGE, [this] {
        m_velocity = std::max(control<QComboBox>(kVelocityBox)->currentIndex(), 0);
        update();
    });
    table.onNotify(kIonBox, CBN_SELCHANGE, [this] {
        m_ion = std::max(control<QComboBox>(kIonBox)->currentIndex(), 0);
        update();
    });
}

void TGateDlg::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* status = withId(new QGroupBox(QStringLiteral("Status (Condition)")), 8340);
    auto* statusRow = new QHBoxLayout(status);
    statusRow->addWidget(withId(new QRadioButton(QStringLiteral("absent")), kAbsent));
    statusRow->addWidget(withId(new QRadioButton(QStringLiteral("\"AND\"")), kAnd));
    statusRow->addWidget(withId(new QRadioButton(QStringLiteral("\"NOT\"")), kNot));
    layout->addWidget(status);

    auto* window = new QHBoxLayout;
    window->addWidget(new QLabel(QStringLiteral("v1 = ")));
    window->addWidget(withId(new QLineEdit, kLow));
    window->addWidget(new QLabel(QStringLiteral("v2 =")));
    window->addWidget(withId(new QLineEdit, kHigh));
    layout->addLayout(window);

    auto* coordinate = withId(new QGroupBox(QStringLiteral("Coordinate")), 8101);
    auto* grid = new QGridLayout(coordinate);
    for (int r = 0; r < kMcRadioCount; ++r) {
        auto* radio = withId(new QRadioButton(QString::fromLatin1(McRadioCaption(r))), kFirstQuantity + r);
        // Ten radios to a column: radio 13 goes to row 3, column 1. Rows 0 to 9 are taken by this,
        // which is why the two combos below start at row 10.
        grid->addWidget(radio, r % 10, r / 10);
    }
    grid->addWidget(gateCombo(kVelocityBox), 10, 0);
    grid->addWidget(gateCombo(kIonBox), 10, 1);
    layout->addWidget(coordinate);

    auto* blocks = new QGridLayout;
    blocks->addWidget(withId(new QLabel(QString::fromLatin1(kMcAfterBlock)), kCaption), 0, 0);
    blocks->addWidget(gateCombo(kBlockBox), 0, 1);
    blocks->addWidget(new QLabel(QStringLiteral("START")), 1, 0);
    blocks->addWidget(gateCombo(kStartBox), 1, 1);
    blocks->addWidget(new QLabel(QStringLiteral("STOP")), 2, 0);
    blocks->addWidget(gateCombo(kStopBox), 2, 1);
    blocks->addWidget(withId(new QCheckBox(QStringLiteral("Cyclotron RF-signal")), kRfSignal), 3, 1);
    layout->addLayout(blocks);
    layout->addLayout(OkQuitButtons(QStringLiteral("Cancel")));
}

void TGateDlg::SetupWindow()
{
    // While this is false update() returns at once, so a notification raised during the filling
    // cannot write a kind to the copy from half-filled controls. It is set again just before the
    // update() at the end.
    m_ready = false;
    const TransPlot_component& c = m_copy.Component();
    // Without a line the lists are not filled and the boxes stay empty; CmOk() then finds no
    // selection and leaves the blocks of the copy as they are.
    if (m_setup.line) {
        m_blocks = McPlotBlocks(*m_setup.line);
        m_matter = McMatterBlocks(*m_setup.line);
    }
    fillGateBlocks(control<QComboBox>(kBlockBox), m_blocks);
    fillGateBlocks(control<QComboBox>(kStartBox), m_matter);
    fillGateBlocks(control<QComboBox>(kStopBox), m_matter);
    control<QComboBox>(kBlockBox)->setCurrentIndex(gateListIndex(m_blocks, c.Block(TransPlot_component::kBlock)));
    control<QComboBox>(kStartBox)->setCurrentIndex(gateListIndex(m_matter, c.Block(TransPlot_component::kStart)));
    control<QComboBox>(kStopBox)->setCurrentIndex(gateListIndex(m_matter, c.Block(TransPlot_component::kStop)));

    SetChecked(this, kRfSignal, c.rfFlag != 0);
    // Splits the stored kind into its three indices, the opposite of what update() does with
    // McQuantityKind().
    const McQuantityRadio radio = McRadioOfKind(c.kind);
    m_radio = radio.index;
    m_velocity = radio.velocity;
    m_ion = radio.ion;
    SetChecked(this, kFirstQuantity + m_radio, true);
    // The clamp keeps the id within the three status radios: a result of 3 would check the last
    // one and -1 the first.
    SetChecked(this, kAbsent + std::clamp(m_copy.Normalize(false), 0, 2), true);

    auto* velocity = control<QComboBox>(kVelocityBox);
    for (const char* v : McVelocityChoices())
        velocity->addItem(QString::fromLatin1(v));
    velocity->setCurrentIndex(m_velocity);
    auto* ion = control<QComboBox>(kIonBox);
    for (const char* v : McIonParameterChoices())
        ion->addItem(QString::fromLatin1(v));
    ion->setCurrentIndex(m_ion);

    // The cells have to accept a sign and an exponent, because the format %.4g writes 12345.6 as
    // 1.235e+04.
    setNumericCell(kLow, "0-9.eE+ -", false);
    setNumericCell(kHigh, "0-9.eE+ -", false);
    SetCellValue(this, kLow, m_copy.Lower(), "%.4g");
    SetCellValue(this, kHigh, m_copy.Upper(), "%.4g");

    control(kEnvelope)->setEnabled(false);
    control(kDeposition)->setEnabled(false);
    m_ready = true;
    update();
}

// Has to run after each change of the mode or of one of the three indices. The kind is stored
// first, since the view that decides about the controls is worked out from it.
void TGateDlg::update()
{
    if (!m_ready)
        return;
    TransPlot_component& c = m_copy.Component();
    c.kind = McQuantityKind(m_radio, m_velocity, m_ion);
    const McGateView v = McGateViewOf(m_copy.Mode(), c.kind, IsChecked(this, kRfSignal));
    for (int r = 0; r < kMcRadioCount; ++r)
        control(kFirstQuantity + r)->setEnabled(v.controlsEnabled);
    for (const int id : {kRfSignal, kLow, kHigh})
        control(id)->setEnabled(v.controlsEnabled);
    control(kVelocityBox)->setEnabled(v.velocityEnabled);
    control(kIonBox)->setEnabled(v.ionEnabled);
    control(kBlockBox)->setEnabled(v.blockEnabled);
    control(kStartBox)->setEnabled(v.startStopEnabled);
    control(kStopBox)->setEnabled(v.stopEnabled);
    // With the controls off, the three block boxes are disabled whatever the view says of them
    // singly, and the caption and the RF box keep their last text and visibility.
    if (v.controlsEnabled) {
        SetCellText(this, kCaption, v.caption);
        control(kCaption)->setVisible(v.captionShown);
        control(kRfSignal)->setVisible(v.rfShown);
    } else {
        control(kBlockBox)->setEnabled(false);
        control(kStartBox)->setEnabled(false);
        control(kStopBox)->setEnabled(false);
    }
    // This has to follow the loop over the radios, so that these two end up disabled even when the
    // loop has enabled them.
    control(kEnvelope)->setEnabled(false);
    control(kDeposition)->setEnabled(false);
}

void TGateDlg::quantityClicked(int id)
{
    // Choosing a radio switches another one off, and a notification from that one must not replace
    // the new choice.
    if (!IsChecked(this, id))
        return;
    m_radio = id - kFirstQuantity;
    update();
    if (id == kTimeOfFlight)
        m_copy.Component().rfFlag = IsChecked(this, kRfSignal) ? 1 : 0;
}

void TGateDlg::modeClicked(int id)
{
    if (!IsChecked(this, id))
        return;
    m_copy.SetMode(id - kAbsent);
    update();
}

void TGateDlg::rfClicked()
{
    const bool checked = IsChecked(this, kRfSignal);
    m_copy.Component().rfFlag = checked ? 1 : 0;
    // With the RF signal on, STOP goes back to its first entry and is locked. With it off, STOP
    // can be used again unless the gate itself is off.
    if (checked)
        control<QComboBox>(kStopBox)->setCurrentIndex(0);
    control(kStopBox)->setEnabled(!checked && m_copy.Mode() != o_gate::kOff);
}

void TGateDlg::CmOk()
{
    TransPlot_component& c = m_copy.Component();
    // Gives null for no selection (-1) or an index beyond the list, and the copy then keeps the
    // block it had.
    const auto pick = [](const std::vector<BLOCK*>& list, QComboBox* box) -> BLOCK* {
        const int i = box->currentIndex();
        return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : nullptr;
    };
    if (BLOCK* b = pick(m_blocks, control<QComboBox>(kBlockBox)))
        c.SetBlock(TransPlot_component::kBlock, BlockRef(m_setup, b));
    if (BLOCK* b = pick(m_matter, control<QComboBox>(kStartBox)))
        c.SetBlock(TransPlot_component::kStart, BlockRef(m_setup, b));
    if (BLOCK* b = pick(m_matter, control<QComboBox>(kStopBox)))
        c.SetBlock(TransPlot_component::kStop, BlockRef(m_setup, b));
    // Only a kind that is a difference needs two distinct blocks. The return leaves the dialog
    // open for another choice; the copy already has the new blocks, but the caller's gate is
    // untouched.
    if (mckind::IsDifference(c.kind) && c.Block(TransPlot_component::kStart) == c.Block(TransPlot_component::kStop)) {
        MessageBox(kMcCheckSettingsCaption, "START and STOP\nare identical blocks!", MB_ICONSTOP);
        return;
    }
    // The bounds may be typed in either order: 5 and -3 are stored as lower -3 and upper 5.
    const double a = CellValue(this, kLow), b = CellValue(this, kHigh);
    m_copy.SetBounds(std::min(a, b), std::max(a, b));
    m_gate.Assign(m_copy);
    CloseWindow(IDOK);
}

} // namespace zefo
