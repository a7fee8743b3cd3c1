/*
 * Builds and runs a window that edits the optical blocks of the current line in place, one
 * selected block at a time. The constructor lays out and wires the controls, SetupWindow sets the
 * cell rules and the list columns, and FillBlockList then takes the blocks into m_rows. From there
 * ReadSelection turns the list's selection into m_selected, and ShowSelectedBlock copies that
 * block into the controls. The handlers go the other way: they fetch SelectedBlock, write the
 * control's value into it and redraw. m_ready is false while the dialog itself writes to its
 * controls, so that those writes are not taken for user input. m_pendingChange holds back the
 * message to the main window until the next ShowSelectedBlock.
 */
#include "dialogs/beamline/ui/TSetupQuadDlg.h"

#include "base/number_text.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Fit.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "beamline/line_in_force.h"
#include "beamline/line_positions.h"
#include "dialogs/beamline/ui/block_name_cell.h"
#include "dialogs/beamline/fast_optics_columns.h"
#include "dialogs/beamline/line_edit_rules.h"
#include "dialogs/beamline/ui/TMListWindow.h"
#include "options/Options.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "views/documentation_page.h"
#include "views/scheme_hit_test.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>
#include <string>

namespace zefo {

namespace {

// The label has no parent yet; the layout it is added to gives it one, and with it an owner. The
// same holds for the other helpers here that return a new widget.
QLabel* fastOpticsStaticCell(int id)
{
    auto* label = withId(new QLabel, id);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(70);
    return label;
}

// A "Shape" group of two exclusive radio buttons.
QGroupBox* fastOpticsShapeGroup(int groupId, int rectangle, int ellipse)
{
    // Qt makes radio buttons exclusive among those with the same parent. Each pair therefore needs
    // a group box of its own: under one common parent, choosing a slit shape would clear the
    // aperture shape.
    auto* group = withId(new QGroupBox(QStringLiteral("Shape")), groupId);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(withId(new QRadioButton(QStringLiteral("Rectangle")), rectangle));
    layout->addWidget(withId(new QRadioButton(QStringLiteral("Ellipse")), ellipse));
    return group;
}

// The names a refusal gives the ten cut cells, in the order of their ids.
constexpr const char* kCutCellNames[kCutCells] = {
    "Slits X min (mm)",    "Slits X max (mm)",    "Slits Y min (mm)",    "Slits Y max (mm)",
    "Aperture X min (mm)", "Aperture X max (mm)", "Aperture Y min (mm)", "Aperture Y max (mm)",
    "Angular acceptance, horizontal (mrad)", "Angular acceptance, vertical (mrad)"};

// The id must lie within kCutCells of kFirstCutCell, since the difference indexes the name table
// unchecked: id 304 gives index 4, "Aperture X min (mm)".
QLineEdit* fastOpticsCutCell(int id)
{
    auto* cell = withId(new QLineEdit, id);
    cell->setAccessibleName(QString::fromLatin1(kCutCellNames[id - TSetupQuadDlg::kFirstCutCell]));
    cell->setMaxLength(30);
    cell->setMinimumWidth(60);
    return cell;
}

// Decides in ShowSelectedBlock whether the second fit flag, its Q and S captions and the multipole
// button are offered, and takes part in the check of CmMultipoleEdit.
bool fastOpticsQBlock(BlockGroup g) { return g == BlockGroup::kQ || g == BlockGroup::kS; }

// Rotations, shifts, delays and fitting blocks cut nothing.
bool fastOpticsCutsNothing(int kind)
{
    return kind == blockkind::kRotate || kind == blockkind::kShift || kind == blockkind::kDelay ||
           kind == blockkind::kFit;
}

} // namespace

// m_line is a reference bound once, to the line that is current when the dialog is built. The
// dialog stays with that line for its whole life, so the line must outlive it.
TSetupQuadDlg::TSetupQuadDlg(QWidget* parent, LineSetup& setup, const Options& options,
                             BlockDialogOpener openBlockDialog, int resourceId)
    : Dialog(parent, resourceId), m_setup(setup), m_options(options),
      m_openBlockDialog(std::move(openBlockDialog)), m_line(CurrentBeamLine(setup))
{
    setWindowTitle(QStringLiteral("Optics settings (fast editing)"));
    // Set here and cleared both in closeDialog and in the destructor, so the flag also falls when
    // the dialog is destroyed without passing through closeDialog.
    m_setup.LineEditorOpen = true;

    m_list = new TMListWindow(this, kList);
    m_list->setMinimumSize(860, 260);
    auto* listGroup = new QGroupBox(QStringLiteral("Block list"));
    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addWidget(m_list);

    // The selected block: kind, name, length, charge state and fit flags.
    auto* blockGroup = new QGroupBox(QStringLiteral("Block type"));
    auto* blockLayout = new QGridLayout(blockGroup);
    blockLayout->addWidget(fastOpticsStaticCell(kBlockType), 0, 0, 1, 4);
    auto* nameGroup = new QGroupBox(QStringLiteral("Block name"));
    auto* nameLayout = new QHBoxLayout(nameGroup);
    m_name = withId(new QLineEdit, kName);
    m_name->setMaxLength(100);
    m_autoName = withId(new QCheckBox(QStringLiteral("Auto\nmatic.")), kAutoName);
    nameLayout->addWidget(m_name, 1);
    nameLayout->addWidget(m_autoName);
    blockLayout->addWidget(nameGroup, 1, 0, 1, 4);
    m_fitFirst = withId(new QCheckBox(QStringLiteral("Use in the FIT process")), kFitFirst);
    m_fitSecond = withId(new QCheckBox, kFitSecond);
    m_fitQ = withId(new QLabel(QStringLiteral("Q")), 158);
    m_fitS = withId(new QLabel(QStringLiteral("S")), 159);
    blockLayout->addWidget(m_fitFirst, 2, 0, 1, 2);
    blockLayout->addWidget(m_fitQ, 2, 2);
    blockLayout->addWidget(m_fitS, 2, 3);
    blockLayout->addWidget(m_fitSecond, 3, 3);
    m_chargeLabel = withId(new QLabel(QStringLiteral("Charge State (Z-Q) = ")), kChargeLabel);
    m_chargeState = withId(new QLineEdit, kChargeState);
    m_chargeState->setMaxLength(15);
    blockLayout->addWidget(m_chargeLabel, 4, 0);
    blockLayout->addWidget(m_chargeState, 4, 1);
    blockLayout->addWidget(new QLabel(QStringLiteral("Block Length [m]")), 5, 0);
    m_length = withId(new QLineEdit, kLength);
    m_length->setMaxLength(15);
    blockLayout->addWidget(m_length, 5, 1);
    blockLayout->addWidget(new QLabel(QStringLiteral("Length after\nthis block [m]")), 5, 2);
    blockLayout->addWidget(fastOpticsStaticCell(kLengthAfter), 5, 3);

    auto* blockButtons = new QHBoxLayout;
    blockButtons->addWidget(EditorGlyphButton("Selected Block Edit", 18592, kEdit));
    blockButtons->addWidget(EditorGlyphButton("Mutlipole Edit", 18592, kMultipoleEdit));
    blockButtons->addWidget(EditorGlyphButton("Cuts (Acceptances)", 18597, kCuts));
    blockButtons->addWidget(EditorGlyphButton("Optical Matrix", 18523, kOpticalMatrix));

    // The three cuts of both planes.
    auto* angular = new QGroupBox(QStringLiteral("Angular acceptance (mrad)"));
    auto* angularLayout = new QGridLayout(angular);
    angularLayout->addWidget(new QLabel(QStringLiteral("Horizontal \u00B1")), 0, 0);
    angularLayout->addWidget(new QLabel(QStringLiteral("Vertical \u00B1")), 1, 0);
    auto* aperture = new QGroupBox(QStringLiteral("Inside Aperture (mm)"));
    auto* apertureLayout = new QGridLayout(aperture);
    auto* slits = new QGroupBox(QStringLiteral("Slits (mm) after this BLOCK"));
    auto* slitLayout = new QGridLayout(slits);
    // The index of a cell is its id less kFirstCutCell, and the names, CutCellText, CutCellEnabled
    // and ApplyCutCell all go by it: 0-3 are the slits, 4-7 the aperture, 8-9 the angular
    // acceptance. The layouts below place the cells in another order, which must not change the
    // indices.
    for (int i = 0; i < kCutCells; ++i)
        m_cutCells[static_cast<std::size_t>(i)] = fastOpticsCutCell(kFirstCutCell + i);
    angularLayout->addWidget(m_cutCells[8], 0, 1);
    angularLayout->addWidget(m_cutCells[9], 1, 1);
    angularLayout->addWidget(withId(new QCheckBox(QStringLiteral("Use")), kAcceptanceUseX), 0, 2);
    angularLayout->addWidget(withId(new QCheckBox(QStringLiteral("Use")), kAcceptanceUseY), 1, 2);
    angularLayout->addWidget(fastOpticsShapeGroup(340, kAcceptanceRectangle, kAcceptanceEllipse), 0, 3, 2, 1);
    // Lays out the X row and the Y row that the aperture and the slits have in common: minimum,
    // maximum and a "Use" box. Column 4 stays free for the shape group, which spans both rows.
    const auto planeRows = [](QGridLayout* layout, QLineEdit* xMin, QLineEdit* xMax, QLineEdit* yMin,
                              QLineEdit* yMax, int useX, int useY) {
        layout->addWidget(new QLabel(QStringLiteral("X =")), 0, 0);
        layout->addWidget(xMin, 0, 1);
        layout->addWidget(xMax, 0, 2);
        layout->addWidget(withId(new QCheckBox(QStringLiteral("Use")), useX), 0, 3);
        layout->addWidget(new QLabel(QStringLiteral("Y =")), 1, 0);
        layout->addWidget(yMin, 1, 1);
        layout->addWidget(yMax, 1, 2);
        layout->addWidget(withId(new QCheckBox(QStringLiteral("Use")), useY), 1, 3);
    };
    planeRows(apertureLayout, m_cutCells[4], m_cutCells[5], m_cutCells[6], m_cutCells[7], kApertureUseX,
              kApertureUseY);
    apertureLayout->addWidget(fastOpticsShapeGroup(350, kApertureRectangle, kApertureEllipse), 0, 4, 2, 1);
    planeRows(slitLayout, m_cutCells[0], m_cutCells[1], m_cutCells[2], m_cutCells[3], kSlitUseX, kSlitUseY);
    slitLayout->addWidget(fastOpticsShapeGroup(365, kSlitRectangle, kSlitEllipse), 0, 4, 2, 1);

    auto* views = new QGroupBox(QStringLiteral("1-st order Matrix Elements"));
    auto* viewsLayout = new QHBoxLayout(views);
    viewsLayout->addWidget(EditorGlyphButton("Matrix Plot", 18591, kMatrixPlot));
    viewsLayout->addWidget(EditorGlyphButton("Beam-Sigma Plot", 18591, kBeamSigmaPlot));
    viewsLayout->addWidget(EditorGlyphButton("View", 18523, kMatrixView));

    auto* closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(EditorGlyphButton("Quit", 18593, IDOK));
    closing->addWidget(EditorGlyphButton("Help", 18595, kHelp));

    // Below the list, three columns fit a 768-pixel screen: the block, the acceptance and aperture, the
    // slits and the matrix views.
    auto* left = new QVBoxLayout;
    left->addWidget(blockGroup);
    left->addLayout(blockButtons);
    left->addStretch(1);
    auto* cuts = new QVBoxLayout;
    cuts->addWidget(angular);
    cuts->addWidget(aperture);
    cuts->addStretch(1);
    auto* more = new QVBoxLayout;
    more->addWidget(slits);
    more->addWidget(views);
    more->addStretch(1);
    auto* lower = new QHBoxLayout;
    lower->addLayout(left);
    lower->addLayout(cuts, 1);
    lower->addLayout(more, 1);
    auto* top = new QVBoxLayout(this);
    top->addWidget(listGroup, 1);
    top->addLayout(lower);
    top->addLayout(closing);

    // The name is taken at each change of its text, the numbers only when their cell loses the
    // focus, because a half-typed name is still a name but a half-typed number is a wrong value.
    addCommandTable()
        .on(kHelp, this, &TSetupQuadDlg::CmHelp)
        .on(kAutoName, this, &TSetupQuadDlg::CmAutoName)
        .on(kEdit, this, &TSetupQuadDlg::CmEdit)
        .on(kCuts, this, &TSetupQuadDlg::CmCuts)
        .on(kOpticalMatrix, this, &TSetupQuadDlg::CmOpticalMatrix)
        .on(kMultipoleEdit, this, &TSetupQuadDlg::CmMultipoleEdit)
        .on(kCmReadSelection, this, &TSetupQuadDlg::ReadSelection)
        .on(kMatrixPlot, [] { SendToMainWindow(kCmMatrixPlot); })
        .on(kBeamSigmaPlot, [] { SendToMainWindow(kCmBeamSigmaPlot); })
        .on(kMatrixView, [] { SendToMainWindow(kCmMatrixView); })
        .onNotify(kName, EN_CHANGE, this, &TSetupQuadDlg::NameChanged)
        .onNotify(kLength, EN_KILLFOCUS, this, &TSetupQuadDlg::LengthLeft)
        .onNotify(kChargeState, EN_KILLFOCUS, this, &TSetupQuadDlg::ChargeStateLeft)
        .on(kAcceptanceUseX, [this] { CmUse(kAcceptanceUseX); })
        .on(kAcceptanceUseY, [this] { CmUse(kAcceptanceUseY); })
        .on(kApertureUseX, [this] { CmUse(kApertureUseX); })
        .on(kApertureUseY, [this] { CmUse(kApertureUseY); })
        .on(kSlitUseX, [this] { CmUse(kSlitUseX); })
        .on(kSlitUseY, [this] { CmUse(kSlitUseY); })
        .onRange(kAcceptanceRectangle, kAcceptanceEllipse, this, &TSetupQuadDlg::CmShape)
        .onRange(kApertureRectangle, kApertureEllipse, this, &TSetupQuadDlg::CmShape)
        .onRange(kSlitRectangle, kSlitEllipse, this, &TSetupQuadDlg::CmShape)
        .on(kFitFirst, this, &TSetupQuadDlg::CmFitFlags)
        .on(kFitSecond, this, &TSetupQuadDlg::CmFitFlags);
    // The handler of a cut cell needs to know which cell was left, so each one captures its index
    // by value; a reference to i would dangle once the loop is over.
    for (int i = 0; i < kCutCells; ++i)
        addCommandTable().onNotify(kFirstCutCell + i, EN_KILLFOCUS, [this, i] { CutCellLeft(kFirstCutCell + i); });
}

TSetupQuadDlg::~TSetupQuadDlg()
{
    m_setup.LineEditorOpen = false;
}

void TSetupQuadDlg::SetupWindow()
{
    if (QWidget* main = parentWidget())
        setWindowIcon(main->window()->windowIcon());
    // Enter in a cell must not open a block dialog.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    // With Quit as the default button, Enter pressed in a cell ends in CmOk while the cell still
    // has the focus. That is why CmOk calls the cell handlers itself.
    if (auto* quit = control<QPushButton>(IDOK))
        quit->setDefault(true);
    setNumericCell(kLength, "0-9. ", false);
    setCellRange(kLength, {0.0, true});   // a length in m; a blank cell is none
    setNumericCell(kChargeState, "0-9", false);
    setCellRange(kChargeState, {0.0, true});   // a blank cell is no Z-Q
    // The cut cells take any number (a slit edge may lie on either side of the axis), but a number.
    for (int i = 0; i < kCutCells; ++i) {
        setNumericCell(kFirstCutCell + i, "0-9.eE+ -", false);
        setCellRange(kFirstCutCell + i, QuantityRange{std::nullopt});
    }
    m_selected = 0;
    // Column weights; the client width is divided by their sum plus 8.
    m_list->SetColumns({{"Block", 70, Qt::AlignLeft},
                        {"Given Name", 62, Qt::AlignLeft},
                        {"Start(m)", 45, Qt::AlignLeft},
                        {"Length(m)", 50, Qt::AlignLeft},
                        {"B0(kG)/*U", 52, Qt::AlignLeft},
                        {"Br(Tm)cor/*real", 70, Qt::AlignLeft},
                        {"DriftM/*Angle", 60, Qt::AlignLeft},
                        {"Rapp(cm)/*R(m)", 73, Qt::AlignHCenter},
                        {"Leff(m)/*Ldip(m)", 75, Qt::AlignHCenter},
                        {"2 nd order", 50, Qt::AlignHCenter},
                        {"CalcMatr/*Z-Q", 70, Qt::AlignHCenter},
                        {"AngAcc,Apps,Slits", 80, Qt::AlignHCenter},
                        {"COSY | Fit", 65, Qt::AlignHCenter},
                        {"SE", 25, Qt::AlignHCenter}},
                       855);
    // The 14 weights above add up to 847, and 8 more make the 855 passed with them. A weight that
    // is changed, added or removed needs a new total there.
    m_list->setMinimumWidth(std::max(m_list->minimumWidth(), m_list->CaptionFitWidth()));   // captions whole
    // The texts are read from the blocks whenever the list asks for them, so after an edit it is
    // enough to invalidate the list, without filling it again. The bounds check gives an empty
    // text for a row that m_rows does not have, as can happen while the two are being refilled.
    m_list->SetCellText([this](int row, int column) {
        return row >= 0 && row < static_cast<int>(m_rows.size())
                   ? ColumnText(*m_rows[static_cast<std::size_t>(row)], column)
                   : std::string();
    });
    // Comes last because filling the list also selects a row and writes its block into the
    // controls, which by then need their cell rules, columns and text source.
    FillBlockList();
}

// Null when there is no such row, so every handler has to test the result. The row must exist both
// in m_rows and in the list, since FillBlockList empties the list while m_rows still holds the
// former blocks.
BLOCK_Optic* TSetupQuadDlg::SelectedBlock() const
{
    return m_selected >= 0 && m_selected < static_cast<int>(m_rows.size()) &&
                   m_selected < m_list->GetItemCount()
               ? m_rows[static_cast<std::size_t>(m_selected)]
               : nullptr;
}

// m_ready is off while the rows change, so a selection message sent by the list meanwhile is
// ignored by ReadSelection instead of showing a block from a half-filled list.
void TSetupQuadDlg::FillBlockList()
{
    m_ready = false;
    m_list->DeleteAllItems();
    // List row i must stand for m_rows[i], because the selection and the cell texts both use the
    // row number as an index. For blocks A, B, C the loop inserts C, then B, then A at row 0,
    // which gives A, B, C again.
    m_rows = FastOpticsRows(m_line);
    // Last row first, each at the top: the rows end in line order.
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
        const RowLabel row = RowLabelAndIcon(**it);
        m_list->InsertItem(0, row.label, BlockIcon(row.icon));
    }
    m_ready = true;
    // An empty line leaves the controls as they are. It must return before the clamp below, whose
    // upper limit would be -1 and whose result would be row 0, which does not exist.
    if (m_rows.empty())
        return;
    // Keeps the former selection where it still fits: row 5 of a list that now has 3 rows becomes
    // row 2.
    m_selected = std::max(0, std::min(m_selected, static_cast<int>(m_rows.size()) - 1));
    m_list->SetSelectedIndex(m_selected);
    ReadSelection();
}

void TSetupQuadDlg::ReadSelection()
{
    if (!m_ready)
        return;
    // A negative index means that the list has no selection at the moment; the last selected block
    // then stays the one being edited.
    if (const int row = m_list->GetSelectedIndex(); row >= 0)
        m_selected = row;
    if (m_selected >= 0 && m_selected < m_list->GetItemCount())
        m_list->scrollTo(m_list->model()->index(m_selected, 0));
    ShowSelectedBlock();
}

// Copies the selected block into all controls with m_ready off, because setting a text or a check
// can call the same handlers as the user does. At the end m_ready is set to true whatever it was
// before, so a caller that needs it off has to switch it off again. skip is the index of a cut
// cell whose text is left alone.
void TSetupQuadDlg::ShowSelectedBlock(int skip)
{
    BLOCK_Optic* block = SelectedBlock();
    if (!block)
        return;
    m_ready = false;
    const BlockGroup group = GroupOfBlock(*block);
    const int kind = block->GetKind();
    SetCellText(this, kBlockType, block->GetLongTypeName());
    // At this point the automatic-name box still shows the state of the block selected before.
    // Were m_ready on, NameChanged would store this name with that block's setting.
    SetCellText(this, kName, block->GetName());
    SetCellText(this, kLengthAfter, FormatNumber("%.4f", LengthToBlockEnd(block)));
    SetCellText(this, kLength, FormatNumber("%.5f", block->GetLength(false)));
    m_length->setReadOnly(!block->IsLengthEditable());
    m_autoName->setChecked(!block->HasUserName());
    ApplyAutoName();

    const bool ownMatrix = block->IsOpticalElement();
    m_chargeLabel->setVisible(ownMatrix);
    m_chargeState->setVisible(ownMatrix);
    // Only an optical element has its Z-Q shown. Even then the cell can be edited only while the
    // option Display_ChargeState is 1; otherwise it is read-only.
    if (ownMatrix) {
        SetCellText(this, kChargeState, std::to_string(block->GetChargeState()));
        m_chargeState->setReadOnly(m_options.option.Display_ChargeState != 1);
    }

    control(kMultipoleEdit)->setEnabled(fastOpticsQBlock(group));
    const bool fitting = kind == blockkind::kFit;
    m_fitFirst->setVisible(fitting || fastOpticsQBlock(group) || group == BlockGroup::kEQ);
    m_fitSecond->setVisible(fastOpticsQBlock(group));
    m_fitQ->setVisible(fastOpticsQBlock(group));
    m_fitS->setVisible(fastOpticsQBlock(group));
    // The kind has to be tested before the cast, since static_cast checks nothing at run time. For
    // a fitting block the first box shows whether the block is active, for the others whether its
    // first fit variable is used.
    if (fitting)
        m_fitFirst->setChecked(static_cast<const BLOCK_Fit*>(static_cast<BLOCK*>(block))->IsActive());
    else
        m_fitFirst->setChecked(block->FitVariable(0).use != 0);
    m_fitSecond->setChecked(block->FitVariable(1).use != 0);

    // Has to stay ahead of the cells and shape buttons below, which show the block as it is after
    // this call.
    ApplyCutShapeRule(*block);
    for (int i = 0; i < kCutCells; ++i) {
        QLineEdit* cell = m_cutCells[static_cast<std::size_t>(i)];
        // Leaves the text the user has just typed as it was typed. The cell is still enabled or
        // disabled like the others, and a skip of -1 matches no index, so all ten are written.
        if (i != skip)
            cell->setText(QString::fromStdString(CutCellText(*block, i)));
        cell->setEnabled(CutCellEnabled(*block, i));
    }

    const BLOCK_Component& x = block->Plane(0);
    const BLOCK_Component& y = block->Plane(1);
    SetChecked(this, kAcceptanceUseX, x.IsAngularAcceptanceUsed());
    SetChecked(this, kAcceptanceUseY, y.IsAngularAcceptanceUsed());
    SetChecked(this, kApertureUseX, x.Slit().IsApertureUsed());
    SetChecked(this, kApertureUseY, y.Slit().IsApertureUsed());
    SetChecked(this, kSlitUseX, x.Slit().IsUsed());
    SetChecked(this, kSlitUseY, y.Slit().IsUsed());
    // For blocks that cut nothing the six "Use" boxes are disabled, and with them the buttons for
    // the acceptances and the optical matrix.
    const bool cuts = !fastOpticsCutsNothing(kind);
    for (int id : {kAcceptanceUseX, kAcceptanceUseY, kApertureUseX, kApertureUseY, kSlitUseX, kSlitUseY, kCuts,
                   kOpticalMatrix})
        control(id)->setEnabled(cuts);

    // Any shape other than kRectangle is shown as an ellipse, so exactly one button of each pair
    // is asked to be checked.
    const s_slit_pair& pair = block->SlitPair();
    SetChecked(this, kAcceptanceRectangle, block->GetAngularAcceptanceShape() == s_slit_pair::kRectangle);
    SetChecked(this, kAcceptanceEllipse, block->GetAngularAcceptanceShape() != s_slit_pair::kRectangle);
    SetChecked(this, kApertureRectangle, pair.apertureShape == s_slit_pair::kRectangle);
    SetChecked(this, kApertureEllipse, pair.apertureShape != s_slit_pair::kRectangle);
    SetChecked(this, kSlitRectangle, pair.slitShape == s_slit_pair::kRectangle);
    SetChecked(this, kSlitEllipse, pair.slitShape != s_slit_pair::kRectangle);

    // Sends one message for all edits made since the last one: a name typed letter by letter is
    // reported once, when another row is selected or the block is shown again.
    if (m_pendingChange) {
        SendToMainWindow(kCmRefreshViews);
        m_pendingChange = false;
    }
    m_ready = true;
}

void TSetupQuadDlg::ApplyAutoName()
{
    BLOCK_Optic* block = SelectedBlock();
    if (!block)
        return;
    // ShowSelectedBlock calls this with m_ready off and CmAutoName with it on. Restoring the
    // former value, rather than setting true, keeps the handlers quiet for the rest of
    // ShowSelectedBlock.
    const bool wasReady = m_ready;
    m_ready = false;
    ApplyAutoBlockName(this, *block, m_autoName->isChecked(), *m_name, kName);
    m_ready = wasReady;
}

void TSetupQuadDlg::refreshAfter(bool redrawRow)
{
    if (redrawRow)
        m_list->Invalidate();
    ShowSelectedBlock();
    m_list->setFocus();
}

// Puts a finished cut into the block. An empty result of finishedNumber leaves the block and the
// controls untouched.
void TSetupQuadDlg::CutCellLeft(int id)
{
    if (!m_ready)
        return;   // the dialog's own writes, or Escape: a cut still being typed is dropped
    // A cut reaches the block only once its whole text is typed and judged: neither the "1.2" of "1.2.3"
    // (which might have moved the other edge) nor a text that Escape drops changes it.
    const std::optional<double> v = finishedNumber(id);
    BLOCK_Optic* block = SelectedBlock();
    if (!block || !v)
        return;
    const int index = id - kFirstCutCell;
    const CutCellEdit edit = ApplyCutCell(*block, index, *v);
    // ApplyCutCell reports which cells need their text written anew. For id 303 the index is 3: if
    // bit 3 is clear, cell 3 keeps the typed text and the others are refreshed; if it is set, -1
    // makes all ten be written from the block.
    ShowSelectedBlock(edit.rewrite.test(static_cast<std::size_t>(index)) ? -1 : index);
    m_list->Invalidate();
}

void TSetupQuadDlg::CmUse(int id)
{
    BLOCK_Optic* block = SelectedBlock();
    if (!m_ready || !block)
        return;
    const bool on = IsChecked(this, id);
    // The Y boxes select plane 1, the others plane 0. Id 356, for example, is kApertureUseY and
    // sets the aperture use of plane 1. The last branch below takes any id that is neither
    // acceptance nor aperture, so a new box wired to this handler needs a branch of its own.
    const int plane = id == kAcceptanceUseY || id == kApertureUseY || id == kSlitUseY ? 1 : 0;
    BLOCK_Component& component = block->Plane(plane);
    if (id == kAcceptanceUseX || id == kAcceptanceUseY) {
        component.SetAngularAcceptanceUsed(on);
    } else if (id == kApertureUseX || id == kApertureUseY) {
        component.Slit().SetApertureUsed(on);
    } else {
        component.Slit().SetUsed(on);
        // Switching a slit off also ends its being shown; switching it on leaves the shown state
        // alone.
        if (!on)
            component.Slit().SetShown(false);
    }
    refreshAfter(true);
}

void TSetupQuadDlg::CmShape(int id)
{
    BLOCK_Optic* block = SelectedBlock();
    if (!m_ready || !block)
        return;
    // Either button of a pair leads here, and the state of the Rectangle button alone decides:
    // checked stores 0, unchecked 1. The id only tells which of the three shapes is meant.
    if (id == kAcceptanceRectangle || id == kAcceptanceEllipse)
        block->SetAngularAcceptanceShape(IsChecked(this, kAcceptanceRectangle) ? 0 : 1);
    else if (id == kApertureRectangle || id == kApertureEllipse)
        block->SlitPair().apertureShape = IsChecked(this, kApertureRectangle) ? 0 : 1;
    else
        block->SlitPair().slitShape = IsChecked(this, kSlitRectangle) ? 0 : 1;
    refreshAfter(id == kSlitRectangle || id == kSlitEllipse);
}

void TSetupQuadDlg::CmFitFlags()
{
    BLOCK_Optic* block = SelectedBlock();
    if (!m_ready || !block)
        return;
    // The first box has two meanings: for a fitting block it makes the block active, for a drift
    // it marks the first fit variable as used. The display in ShowSelectedBlock makes the same
    // distinction, and the two must agree.
    if (block->GetKind() == blockkind::kFit) {
        static_cast<BLOCK_Fit*>(static_cast<BLOCK*>(block))->SetActive(m_fitFirst->isChecked());
    } else if (block->GetKind() == blockkind::kDrift) {
        block->FitVariable(0).use = m_fitFirst->isChecked() ? 1 : 0;
        block->FitVariable(1).use = m_fitSecond->isChecked() ? 1 : 0;
    }
    refreshAfter(true);
}

// Does not call ShowSelectedBlock, because setting the text of a line edit moves its cursor to the
// end, which would disturb typing in the middle of a name.
void TSetupQuadDlg::NameChanged()
{
    BLOCK_Optic* block = SelectedBlock();
    if (!m_ready || !block)
        return;
    const std::string text = CellText(this, kName).substr(0, 255);
    // The second argument is true for a name given by the user, that is, with the automatic box
    // unchecked. ShowSelectedBlock sets the box from the opposite of HasUserName.
    block->SetName(text.c_str(), !m_autoName->isChecked());
    m_pendingChange = true;
    m_list->Invalidate();
}

void TSetupQuadDlg::LengthLeft()
{
    if (!m_ready)
        return;
    // As the Z-Q: the length reaches the block only once its whole text is typed and judged.
    const std::optional<double> length_m = finishedNumber(kLength);
    BLOCK_Optic* block = SelectedBlock();
    // The tests run from left to right, so block and number are dereferenced only once both are
    // known to exist. A length that TakeTypedLength turns down changes neither the display nor
    // m_pendingChange.
    if (!block || !length_m || !TakeTypedLength(*block, *length_m))
        return;
    m_pendingChange = true;
    m_list->Invalidate();
    // m_ready can simply be set back to true afterwards, since the method has returned already if
    // it was false on entry.
    m_ready = false;
    SetCellText(this, kLengthAfter, FormatNumber("%.3f", LengthToBlockEnd(block)));
    m_ready = true;
}

void TSetupQuadDlg::ChargeStateLeft()
{
    if (!m_ready)
        return;
    // The Z-Q reaches the block only once its whole text is typed and judged: the "1" of "1e10" never does,
    // and a text that Escape drops changes nothing.
    const std::optional<double> chargeState = finishedNumber(kChargeState);
    BLOCK_Optic* block = SelectedBlock();
    // When TakeTypedChargeState returns false, nothing is redrawn and no message is owed to the
    // main window.
    if (!block || !chargeState || !TakeTypedChargeState(*block, *chargeState))
        return;
    m_pendingChange = true;
    m_list->Invalidate();
}

void TSetupQuadDlg::CmAutoName()
{
    if (!m_ready || !SelectedBlock())
        return;
    m_pendingChange = true;
    // ApplyAutoName works with m_ready off, so the text it puts into the name cell does not reach
    // NameChanged. The explicit call after it stores the name in the block together with the new
    // state of the box.
    ApplyAutoName();
    NameChanged();
    m_list->setFocus();
}

void TSetupQuadDlg::CmEdit()
{
    BLOCK_Optic* block = SelectedBlock();
    if (!m_ready || !block)
        return;
    const int kind = block->GetKind();
    // Shifts, RF bunchers and delays have no dialog of their own here.
    if (kind == blockkind::kShift || kind == blockkind::kRFbuncher || kind == blockkind::kDelay)
        return;
    // A kind without a dialog, an empty opener and a cancelled dialog all end in a plain refresh.
    // m_pendingChange must be set before refreshAfter, whose ShowSelectedBlock then tells the main
    // window.
    if (const std::optional<SchemeBlockDialog> dialog = SchemeBlockDialogOf(kind))
        if (m_openBlockDialog && m_openBlockDialog(this, *block, dialog->resource, dialog->mode) == IDOK)
            m_pendingChange = true;
    refreshAfter(true);
}

void TSetupQuadDlg::CmCuts()
{
    BLOCK_Optic* block = SelectedBlock();
    if (!block || !m_openBlockDialog)
        return;
    // The controls are read anew from the block only after OK; after a cancelled dialog they stay
    // as they are, and only the focus goes back to the list.
    if (m_openBlockDialog(this, *block, kAcceptanceDialog, 0) == IDOK) {
        m_list->Invalidate();
        ShowSelectedBlock();
    }
    m_list->setFocus();
}

void TSetupQuadDlg::CmOpticalMatrix()
{
    BLOCK_Optic* block = SelectedBlock();
    if (!block || !m_openBlockDialog)
        return;
    if (m_openBlockDialog(this, *block, kMatrixDialog, 0) == IDOK) {
        m_list->Invalidate();
        ShowSelectedBlock();
    }
    m_list->setFocus();
}

void TSetupQuadDlg::CmMultipoleEdit()
{
    BLOCK_Optic* block = SelectedBlock();
    if (!m_ready || !block)
        return;
    const BlockGroup group = GroupOfBlock(*block);
    if (!fastOpticsQBlock(group) && group != BlockGroup::kEQ)
        return;
    if (m_openBlockDialog && m_openBlockDialog(this, *block, kMultipoleDialog, 0) == IDOK)
        m_pendingChange = true;
    // Shows the block again whether or not the multipole dialog was accepted; after OK this also
    // sends the message that m_pendingChange asks for.
    refreshAfter(true);
}

void TSetupQuadDlg::CmHelp() { OpenDocumentationPage("9_2/9_2_85/9_2_91_slits.pdf"); }

// Both ways of closing end here. The flag is cleared before the message goes out, so the main
// window no longer finds the editor marked as open when it refreshes its views.
void TSetupQuadDlg::closeDialog(int code)
{
    m_setup.LineEditorOpen = false;
    SendToMainWindow(kCmRefreshViews);
    CloseWindow(code);
}

// closeDialog has to come after the cell handlers, so that the main window refreshes its views
// from blocks that already hold the last values.
void TSetupQuadDlg::CmOk()
{
    // A length, Z-Q or cut still in its cell (Enter pressed there), judged by Quit already.
    LengthLeft();
    ChargeStateLeft();
    for (int i = 0; i < kCutCells; ++i)
        CutCellLeft(kFirstCutCell + i);
    closeDialog(IDOK);
}

// m_ready stays false from here on, which makes the length, Z-Q and cut handlers return at once
// when their cells lose the focus. Values taken earlier remain in the blocks, so the main window
// is told here too.
void TSetupQuadDlg::CmCancel()
{
    // A length, Z-Q or cut still being typed is dropped, also when the closing takes the focus from its cell.
    m_ready = false;
    closeDialog(IDCANCEL);
}

} // namespace zefo
