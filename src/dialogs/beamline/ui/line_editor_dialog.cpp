/*
 * Runs the dialog that edits a beam line block by block: a list on the left, and buttons and cells
 * on the right that act on the selected row. Handlers change the blocks of the line directly and
 * note this in m_changed, so Cancel drops text still being typed but does not take back earlier
 * edits. Row and block are matched by position, so list and line must stay in the same order.
 * While m_ready is false the handlers of the cells ignore notifications, which lets the dialog
 * fill those cells itself. Closing reports the edits to the main window.
 */
#include "dialogs/beamline/ui/line_editor_dialog.h"

#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "beamline/line_in_force.h"
#include "beamline/line_positions.h"
#include "dialogs/beamline/ui/block_name_cell.h"
#include "dialogs/beamline/line_edit_rules.h"
#include "dialogs/beamline/ui/TMListWindow.h"
#include "dialogs/beamline/ui/TSetupArrayDlg.h"
#include "options/Options.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "views/documentation_page.h"
#include "views/scheme_hit_test.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>
#include <string>

namespace zefo {

namespace {

QLabel* editorStaticCell(int id)
{
    auto* label = withId(new QLabel, id);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(70);
    return label;
}

} // namespace

TSpectrometerDlg::TSpectrometerDlg(QWidget* parent, LineSetup& setup, const Options& options,
                                   BlockDialogOpener openBlockDialog, int resourceId)
    : Dialog(parent, resourceId), m_setup(setup), m_options(options),
      m_openBlockDialog(std::move(openBlockDialog)), m_line(CurrentBeamLine(setup))
{
    setWindowTitle("Spectrometer design");
    // The flag stays up while the editor exists or until closeEditor clears it.
    m_setup.LineEditorOpen = true;

    // The list at the left.
    m_list = new TMListWindow(this, kList);
    m_list->setMinimumSize(430, 420);
    auto* listGroup = new QGroupBox("Block list");
    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addWidget(m_list);

    // "Insert block" with its kind buttons in their sub-groups.
    auto* insertGroup = new QGroupBox("Insert block");
    auto* insertLayout = new QGridLayout(insertGroup);
    // Builds one captioned group of insert buttons, one for each kind code passed, and records
    // them in m_kindButtons by kind for SetupWindow to label.
    auto kindGroup = [this](const char* caption, std::initializer_list<int> kinds) {   // kind codes
        // A group's title shows one line only: a caption of two lines stands in the group as its first row,
        // so that the second is not lost behind the frame.
        const QString text = QString::fromUtf8(caption);
        const bool twoLines = text.contains(QLatin1Char('\n'));
        auto* group = new QGroupBox(twoLines ? QString() : text);
        auto* layout = new QVBoxLayout(group);
        layout->setSpacing(2);
        if (twoLines)
            layout->addWidget(new QLabel(text));
        for (const int kind : kinds) {
            // The button's id carries its kind: CmInsertBlock subtracts kFirstKindButton again, so
            // kind 3 has the id kFirstKindButton + 3 and comes back as 3.
            auto* button = withId(new QPushButton, kFirstKindButton + kind);
            QIcon icon(BlockIcon(kBlockIconBase + kind));
            icon.addPixmap(BlockIcon(kDisabledBlockIconBase + kind), QIcon::Disabled);
            button->setIcon(icon);
            button->setIconSize({TMListWindow::kIconWidth, TMListWindow::kIconHeight});
            button->setStyleSheet("text-align: left");
            m_kindButtons[static_cast<std::size_t>(kind)] = button;
            layout->addWidget(button);
        }
        return group;
    };
    using namespace blockkind;
    insertLayout->addWidget(kindGroup("Materials", {kTarget, kStripper, kWedge, kMaterial, kFaradayCup}), 0, 0, 2, 1);
    auto* optical = new QGroupBox("Optical");
    auto* opticalLayout = new QGridLayout(optical);
    opticalLayout->addWidget(kindGroup("dispersive", {kDipole, kWien, kElecDip, kGasFS, kCompDip}), 0, 0);
    opticalLayout->addWidget(kindGroup("dispersive RF-based", {kRFsepar, kRFbuncher}), 1, 0);
    opticalLayout->addWidget(kindGroup("non-dispersive", {kDrift, kRotate, kShift, kSolenoid}), 0, 1);
    opticalLayout->addWidget(kindGroup("special\n(no beam dinamics changes)", {kDelay, kFit}), 1, 1);
    insertLayout->addWidget(optical, 0, 1, 2, 1);

    // Insert mode, moves and the row commands.
    auto* modeGroup = withId(new QGroupBox("Insert Mode"), 101);
    auto* modeLayout = new QHBoxLayout(modeGroup);
    m_before = withId(new QRadioButton("before"), kBefore);
    m_after = withId(new QRadioButton("after"), kAfter);
    modeLayout->addWidget(m_before);
    modeLayout->addWidget(m_after);
    auto* moveGroup = new QGroupBox("Move element");
    auto* moveLayout = new QHBoxLayout(moveGroup);
    moveLayout->addWidget(EditorGlyphButton("Up", 148, kUp));
    moveLayout->addWidget(EditorGlyphButton("Down", 149, kDown));
    auto* rowCommands = new QHBoxLayout;
    rowCommands->addWidget(modeGroup);
    rowCommands->addWidget(moveGroup);
    rowCommands->addWidget(EditorGlyphButton("Edit", 18592, kEdit));
    rowCommands->addWidget(EditorGlyphButton("Delete", 18594, kDelete));
    rowCommands->addWidget(withId(new QPushButton("Array\noperations"), kArrayOperations));

    // The selected block.
    auto* blockGroup = withId(new QGroupBox("Selected block"), 109);
    auto* blockLayout = new QGridLayout(blockGroup);
    m_enable = withId(new QCheckBox("Enable"), kEnable);
    m_autoName = withId(new QCheckBox("Let call automatically"), kAutoName);
    m_name = withId(new QLineEdit, kName);
    m_name->setMaxLength(100);
    m_chargeLabel = withId(new QLabel("Charge State (Z-Q) = "), kChargeLabel);
    m_chargeState = withId(new QLineEdit, kChargeState);
    m_chargeState->setMaxLength(15);
    m_length = withId(new QLineEdit, kLength);
    m_length->setMaxLength(15);
    blockLayout->addWidget(new QLabel("Block type"), 0, 0);
    blockLayout->addWidget(editorStaticCell(kBlockType), 0, 1, 1, 3);
    blockLayout->addWidget(m_enable, 0, 4);
    blockLayout->addWidget(new QLabel("Block name ="), 1, 0);
    blockLayout->addWidget(m_name, 1, 1, 1, 3);
    blockLayout->addWidget(m_autoName, 1, 4);
    blockLayout->addWidget(new QLabel("Block Length [m]"), 2, 0);
    blockLayout->addWidget(m_length, 2, 1);
    blockLayout->addWidget(new QLabel("Length after\nthis block [m]"), 2, 2);
    blockLayout->addWidget(editorStaticCell(kLengthAfter), 2, 3);
    blockLayout->addWidget(m_chargeLabel, 3, 0);
    blockLayout->addWidget(m_chargeState, 3, 1);
    blockLayout->addWidget(new QLabel("Sequence number"), 3, 2);
    blockLayout->addWidget(editorStaticCell(kSequence), 3, 3);

    auto* totalGroup = new QGroupBox("Total");
    auto* totalLayout = new QGridLayout(totalGroup);
    totalLayout->addWidget(new QLabel("Number of Blocks"), 0, 0);
    totalLayout->addWidget(editorStaticCell(kBlockCount), 0, 1);
    totalLayout->addWidget(new QLabel("Length  [m]"), 1, 0);
    totalLayout->addWidget(editorStaticCell(kTotalLength), 1, 1);

    auto* closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(EditorGlyphButton("OK", 18593, IDOK));
    closing->addWidget(EditorGlyphButton("Help", 18595, kHelp));

    auto* right = new QVBoxLayout;
    right->addWidget(insertGroup);
    right->addLayout(rowCommands);
    auto* lower = new QHBoxLayout;
    lower->addWidget(blockGroup, 1);
    lower->addWidget(totalGroup);
    right->addLayout(lower);
    right->addLayout(closing);
    auto* top = new QHBoxLayout(this);
    top->addWidget(listGroup, 1);
    top->addLayout(right);

    // The name is taken at each change of its text, while length and charge state wait until the
    // focus leaves their cells. The range from kUp to kDown must hold no other command, since
    // CmMove treats whatever is not kUp as a move down. The insert range ends at kCount - 1
    // because both ends belong to it.
    addCommandTable()
        .on(kHelp, this, &TSpectrometerDlg::CmHelp)
        .on(kEnable, this, &TSpectrometerDlg::CmEnable)
        .on(kAutoName, this, &TSpectrometerDlg::CmAutoName)
        .on(kEdit, this, &TSpectrometerDlg::CmEdit)
        .on(kCmReadSelection, this, &TSpectrometerDlg::ReadSelection)
        .onNotify(kName, EN_CHANGE, this, &TSpectrometerDlg::NameChanged)
        .onNotify(kLength, EN_KILLFOCUS, this, &TSpectrometerDlg::LengthLeft)
        .onNotify(kChargeState, EN_KILLFOCUS, this, &TSpectrometerDlg::ChargeStateLeft)
        .on(kBefore, this, &TSpectrometerDlg::CmInsertMode)
        .on(kAfter, this, &TSpectrometerDlg::CmInsertMode)
        .on(kDelete, this, &TSpectrometerDlg::CmDelete)
        .on(kArrayOperations, this, &TSpectrometerDlg::CmArrayOperations)
        .onRange(kUp, kDown, this, &TSpectrometerDlg::CmMove)
        .onRange(kFirstKindButton, kFirstKindButton + blockkind::kCount - 1, this,
                 &TSpectrometerDlg::CmInsertBlock);
}

TSpectrometerDlg::~TSpectrometerDlg()
{
    // Clears the flag also when the dialog goes away without passing through closeEditor.
    m_setup.LineEditorOpen = false;
}

void TSpectrometerDlg::SetupWindow()
{
    if (QWidget* main = parentWidget())
        setWindowIcon(main->window()->windowIcon());
    // Each kind below kCount needs a button from the constructor's groups, since its pointer is
    // used here without a test.
    for (int kind = 0; kind < blockkind::kCount; ++kind)
        m_kindButtons[static_cast<std::size_t>(kind)]->setText(QString::fromUtf8(BlockKindLongName(kind)));
    // Target and stripper belong to the line from its start: none is made here.
    m_kindButtons[blockkind::kTarget]->setEnabled(false);
    m_kindButtons[blockkind::kStripper]->setEnabled(false);
    // Enter in a cell closes the editor rather than inserting or deleting a block.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    if (auto* ok = control<QPushButton>(IDOK))
        ok->setDefault(true);
    m_insertBefore = true;
    m_before->setChecked(true);
    setNumericCell(kLength, "0-9. ", false);
    setCellRange(kLength, {0.0, true});   // a length in m; a blank cell is none
    setNumericCell(kChargeState, "0-9", false);
    setCellRange(kChargeState, {0.0, true});   // a blank cell is no Z-Q
    m_selected = 0;
    // Weights of the five columns; they divide the client width by their sum plus 17.
    m_list->SetColumns({{"Block", 90, Qt::AlignLeft},
                        {"Given Name", 100, Qt::AlignLeft},
                        {"Z-Q", 40, Qt::AlignHCenter},
                        {"Length,m", 60, Qt::AlignHCenter},
                        {"Enable", 50, Qt::AlignHCenter}},
                       357);
    // The list asks for its texts through this function, which reads them from the line. That is
    // why a changed name or length needs no more than Invalidate to show up, while inserting or
    // moving a block rebuilds the rows.
    m_list->SetCellText([this](int row, int column) {
        const BLOCK* block = BlockAtRow(m_line, row);
        return block ? EditorColumnText(*block, column) : std::string(" ");
    });
    FillBlockList();
    // With three blocks or more the editor opens on the third row; a shorter line keeps row 0.
    if (BlockAtRow(m_line, 2)) {
        m_selected = 2;
        m_list->SetSelectedIndex(m_selected);
        ReadSelection();
    }
}

BLOCK* TSpectrometerDlg::selectedBlock() const
{
    // m_count is the number of rows at the last reading of the list. An empty list gives null, as
    // row 0 is not below 0.
    return m_selected < m_count ? BlockAtRow(m_line, m_selected) : nullptr;
}

void TSpectrometerDlg::FillBlockList()
{
    // Rows are out of step with the line during the rebuild, so ReadSelection must ignore any
    // selection change this causes.
    m_ready = false;
    m_list->DeleteAllItems();
    // Tail first, each row at the top: the rows end in line order.
    for (BLOCK* block = m_line.tail(); block; block = block->GetPrevious()) {
        const RowLabel row = RowLabelAndIcon(*block);
        m_list->InsertItem(0, row.label, BlockIcon(row.icon));
    }
    m_ready = true;
    m_count = m_list->GetItemCount();
    // Keeps the row inside the list: row 9 with 8 rows becomes 7. An empty list gives min(row, -1)
    // = -1 and then 0, which selectedBlock answers with null.
    m_selected = std::max(0, std::min(m_selected, m_count - 1));
    m_list->SetSelectedIndex(m_selected);
    ReadSelection();
}

void TSpectrometerDlg::RefreshSelectedBlock()
{
    m_list->Invalidate();
    ShowSelectedBlock();
}

void TSpectrometerDlg::ReadSelection()
{
    if (!m_ready)
        return;
    m_count = m_list->GetItemCount();
    // With no row selected the index is negative and the former row stays in force.
    if (const int row = m_list->GetSelectedIndex(); row >= 0)
        m_selected = row;
    if (m_selected >= 0 && m_selected < m_count)
        m_list->scrollTo(m_list->model()->index(m_selected, 0));
    ShowSelectedBlock();
}

void TSpectrometerDlg::writeLengths()
{
    // A line without blocks has the total 0.000. With the last block selected both cells show the
    // same length, as both measure to the end of the tail.
    SetCellText(this, kTotalLength, FormatNumber("%.3f", m_line.tail() ? LengthToBlockEnd(m_line.tail()) : 0.0));
    if (const BLOCK* block = selectedBlock())
        SetCellText(this, kLengthAfter, FormatNumber("%.3f", LengthToBlockEnd(block)));
}

void TSpectrometerDlg::ShowSelectedBlock()
{
    BLOCK* block = selectedBlock();
    if (!block)
        return;
    // The former state is put back at the end instead of plain true, so that a caller who has
    // switched the handlers off finds them still off.
    const bool wasReady = m_ready;
    m_ready = false;
    SetCellText(this, kBlockType, block->GetLongTypeName());
    // The name goes into the cell before ApplyAutoName runs, because for a user-named block that
    // call reads the cell back into the block. In the other order the block would receive the name
    // of the row shown before.
    SetCellText(this, kName, block->GetName());
    writeLengths();
    SetCellText(this, kLength, FormatNumber("%.4f", block->GetLength(false)));
    // IsOptic is asked first, since the cast is valid for optic blocks alone.
    const bool lengthEditable = block->IsOptic() && static_cast<const BLOCK_Optic*>(block)->IsLengthEditable();
    m_length->setReadOnly(!lengthEditable);
    m_enable->setChecked(block->IsEnabled());
    const int kind = block->GetKind();
    m_enable->setEnabled(kind != blockkind::kTarget && kind != blockkind::kStripper);
    // Must precede ApplyAutoName, which takes its decision from this box.
    m_autoName->setChecked(!block->HasUserName());
    ApplyAutoName();
    const bool ownMatrix = block->IsOpticalElement();
    m_chargeLabel->setVisible(ownMatrix);
    m_chargeState->setVisible(ownMatrix);
    if (ownMatrix) {
        SetCellText(this, kChargeState, std::to_string(static_cast<const BLOCK_Optic*>(block)->GetChargeState()));
        // The charge state can be typed only when the option is 1; otherwise it is shown
        // read-only.
        m_chargeState->setReadOnly(m_options.option.Display_ChargeState != 1);
    }
    // Rows count from 0, the shown sequence from 1: row 4 reads 5.
    SetCellText(this, kSequence, std::to_string(m_selected + 1));
    SetCellText(this, kBlockCount, std::to_string(m_count));
    m_ready = wasReady;
}

void TSpectrometerDlg::ApplyAutoName()
{
    BLOCK* block = selectedBlock();
    if (!block)
        return;
    // Writing the automatic name into the cell would otherwise come back as a NameChanged call.
    const bool wasReady = m_ready;
    m_ready = false;
    ApplyAutoBlockName(this, *block, m_autoName->isChecked(), *m_name, kName);
    m_ready = wasReady;
}

void TSpectrometerDlg::CmEnable()
{
    BLOCK* block = selectedBlock();
    if (!m_ready || !block)
        return;
    block->SetEnabled(m_enable->isChecked());
    m_changed = true;
    m_list->Invalidate();
    ShowSelectedBlock();
}

void TSpectrometerDlg::NameChanged()
{
    BLOCK* block = selectedBlock();
    if (!m_ready || !block)
        return;
    const std::string text = CellText(this, kName).substr(0, 511);
    // The second argument marks the name as the user's own. It is false while the automatic box is
    // checked, so the numbered name does not turn into a typed one.
    block->SetName(text.c_str(), !m_autoName->isChecked());
    m_changed = true;
    m_list->Invalidate();
}

void TSpectrometerDlg::CmAutoName()
{
    if (!m_ready || !selectedBlock())
        return;
    // ApplyAutoName works with the handlers off, so NameChanged is called by hand afterwards to
    // mark the line changed and repaint the list.
    ApplyAutoName();
    NameChanged();
}

void TSpectrometerDlg::ChargeStateLeft()
{
    if (!m_ready)
        return;   // the editor's own writes, or Escape: a Z-Q still being typed is dropped
    // The Z-Q reaches the block only once its whole text is typed and judged: the "1" of "1e10" never does,
    // and a text that Escape drops changes nothing.
    const std::optional<double> chargeState = finishedNumber(kChargeState);
    BLOCK* block = selectedBlock();
    if (!block || !chargeState || !TakeTypedChargeState(*block, *chargeState))
        return;
    m_changed = true;
    m_list->Invalidate();
}

void TSpectrometerDlg::LengthLeft()
{
    if (!m_ready)
        return;
    // As the Z-Q: the length reaches the block, and the lengths after it follow, only once its whole text
    // is typed and judged, so that the "1.2" of "1.2.3" never becomes the block's length.
    const std::optional<double> length_m = finishedNumber(kLength);
    BLOCK* block = selectedBlock();
    if (!block || !length_m || !TakeTypedLength(*block, *length_m))
        return;
    m_changed = true;
    m_list->Invalidate();
    // writeLengths leaves the length cell alone. Plain true is right afterwards, because the test
    // at the top has already returned for false.
    m_ready = false;
    writeLengths();
    m_ready = true;
}

void TSpectrometerDlg::CmInsertMode()
{
    if (m_ready)
        m_insertBefore = m_before->isChecked();
}

void TSpectrometerDlg::refused()
{
    MessageBox(kEditRefusedCaption, kEditRefusedText, MB_OK | MB_ICONINFORMATION);
}

void TSpectrometerDlg::CmInsertBlock(int id)
{
    const int kind = id - kFirstKindButton;
    if (!selectedBlock())
        return;
    if (!CanInsert(m_selected, m_insertBefore)) {
        refused();
        return;
    }
    // These messages only inform; the insertion goes ahead after them all the same.
    if (kind == blockkind::kGasFS)
        MessageBox("ZEFO++ attention!!",
                   "Gas-filled separator is still under construction.\n\rSorry for this inconvenience.",
                   MB_ICONINFORMATION);
    else if (kind == blockkind::kRFbuncher || kind == blockkind::kSolenoid)
        MessageBox("ZEFO++ attention!!",
                   "Memo: The Solenoid block && RF-buncher are effective in the Monte Carlo transmission mode",
                   MB_ICONINFORMATION);
    m_changed = true;
    BLOCK* block = InsertBlockAtRow(m_line, kind, m_selected, m_insertBefore);
    if (!block)
        return;
    FillBlockList();
    SendToMainWindow(kCmRefreshViews);
    // FillBlockList has selected the old row number, so the new block's row is looked up: it
    // depends on the insert mode.
    m_selected = RowOfBlock(m_line, block);
    m_list->SetSelectedIndex(m_selected);
    ReadSelection();
    m_list->Invalidate();
}

void TSpectrometerDlg::CmMove(int id)
{
    const bool up = id == kUp;
    BLOCK* block = selectedBlock();
    if (!block)
        return;
    if (!CanMove(m_selected, up)) {
        refused();
        return;
    }
    BLOCK* neighbour = up ? block->GetPrevious() : block->GetNext();
    if (!neighbour)
        return;   // Down on the last row
    m_line.SwapBlocks(block, neighbour);
    // The selection follows the moved block, row 4 going to 3 on Up and to 5 on Down. It has to
    // change before FillBlockList, which selects m_selected.
    m_selected += up ? -1 : 1;
    m_changed = true;
    FillBlockList();
}

void TSpectrometerDlg::CmDelete()
{
    if (!CanDelete(m_selected)) {
        refused();
        return;
    }
    BLOCK* block = selectedBlock();
    if (!block)
        return;
    if (MessageBox("ZEFO - Attention", "Do You really want to delete\nthe selected block?",
                   MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    // From here on the pointer is dead. The row is removed right after the block, so that
    // positions in list and line agree again.
    delete block;   // unlinks itself and renumbers its kind
    m_list->DeleteItem(m_selected);
    // The row above becomes the selected one, so deleting row 5 leaves row 4; ReadSelection then
    // takes the new row count.
    m_selected -= 1;
    m_list->SetSelectedIndex(m_selected);
    m_list->Invalidate();
    m_changed = true;
    ReadSelection();
    SendToMainWindow(kCmRefreshViews);
}

void TSpectrometerDlg::CmEdit()
{
    BLOCK* block = selectedBlock();
    if (!m_ready || !block)
        return;
    const int kind = block->GetKind();
    // Target and stripper are opened by the main window through a command, with no result to look
    // at here. Other kinds go through the caller's opener, which may be empty; a kind without a
    // dialog opens nothing.
    if (kind == blockkind::kTarget || kind == blockkind::kStripper) {
        SendToMainWindow(kind == blockkind::kTarget ? kCmTargetDialog : kCmStripperDialog);
    } else if (const std::optional<SchemeBlockDialog> dialog = SchemeBlockDialogOf(kind)) {
        if (m_openBlockDialog && m_openBlockDialog(this, *block, dialog->resource, dialog->mode) == IDOK)
            m_changed = true;
    }
    RefreshSelectedBlock();
}

void TSpectrometerDlg::CmArrayOperations()
{
    if (!m_ready)
        return;
    TSetupArrayDlg array(this, m_line);
    // The result is not looked at: however the dialog closes, the line counts as changed and the
    // list is built anew.
    array.Execute();
    m_changed = true;
    FillBlockList();
    SendToMainWindow(kCmRefreshViews);
}

void TSpectrometerDlg::CmHelp()
{
    OpenDocumentationPage("6_1/zefo++_6.htm#_Toc26162442");
}

void TSpectrometerDlg::closeEditor(int code)
{
    // Both flags are set before the refresh is sent, so that the main window finds the editor
    // closed and the line marked as edited when it handles the command.
    m_setup.LineEditorOpen = false;
    // Cancel passes here too, since its earlier edits are already in the line.
    if (m_changed) {
        m_setup.LineEditedInEditor = true;
        SendToMainWindow(kCmRefreshViews);
    }
    CloseWindow(code);
}

void TSpectrometerDlg::CmOk()
{
    // A length or Z-Q still in its cell (Enter pressed there), judged by OK already.
    LengthLeft();
    // Both cells are read before closeEditor, so that a value taken here still sets m_changed in
    // time for the refresh.
    ChargeStateLeft();
    closeEditor(IDOK);
}

void TSpectrometerDlg::CmCancel()
{
    // A length or Z-Q still being typed is dropped, also when the closing takes the focus from its cell.
    m_ready = false;
    closeEditor(IDCANCEL);
}

} // namespace zefo
