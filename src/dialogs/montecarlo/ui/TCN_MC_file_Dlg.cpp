/*
 * Lets the user set up the ray file written by a Monte Carlo run and choose the axes and block of
 * its accompanying plot. The controls are built empty, then filled from the model's copy of the
 * settings; handlers for counts, mode and unit write into that copy at once and lay the tables out
 * again, while the other controls are read only when Run is pressed. Run checks first, then
 * assigns the finished copy to the settings in one go. The ray file name bypasses the copy and
 * goes directly into the options.
 */
#include "dialogs/montecarlo/ui/TCN_MC_file_Dlg.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/LineSetup.h"
#include "beamline/selected_fragment.h"
#include "dialogs/montecarlo/McDialogModel.h"
#include "dialogs/montecarlo/mc_plot_texts.h"
#include "nucdata/Creglage.h"
#include "nucdata/reaction_mechanism.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialogs.h"
#include "platform/user_hooks.h"
#include "montecarlo/o_gate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace zefo {

namespace {

constexpr int kPlotQuantities = 12;   // the accompanying plot offers kinds 0..11
// The position in this list is the number kept in Separator, so reordering it would change what
// stored settings mean. It needs as many entries as s_RayFileData::kSeparators, which limits the
// selection, and the semicolon has to stay at kSemicolonSeparator.
constexpr const char* kSeparatorNames[] = {"tab", "semicolon", "comma", "space"};
constexpr int kSemicolonSeparator = 1;
constexpr const char* kSemicolonAsTab = "semicolon (tab in this layout)";
// The output modes: the user's own layout, or the fixed input-rays layout as it is or with the two
// coordinates each caption names negated.
constexpr const char* kModeNames[] = {"0: User mode", "1: no coordinate system\n    modifications",
                                      "2:  X n = - X   ;   Y' n = - Y'   (OT)",
                                      "3:  X' n = - X' ;   Y' n = - Y'   (MP)"};

// The box has no parent yet; Qt gives it one when its layout belongs to a widget. The minimum
// length gives it a usable width while its list is still empty, since the entries come later.
QComboBox* raysCombo(int id)
{
    auto* box = new QComboBox;
    SetControlId(box, id);
    box->setMinimumContentsLength(12);
    return box;
}

// Qt reports -1 for a box that is empty or has no selection; that and a box not found both become
// 0. The result is therefore never negative, but 0 does not prove that the list has a first entry.
int comboIndex(const QWidget* dialog, int id)
{
    const auto* box = FindControl<QComboBox>(dialog, id);
    return box ? std::max(box->currentIndex(), 0) : 0;
}

} // namespace

TCN_MC_file_Dlg::TCN_MC_file_Dlg(QWidget* parent, s_RayFileData& settings, int& blockPlace, int sourceMode,
                                 Options& options, Inputs inputs, int resourceId)
    : Dialog(parent, resourceId), m_settings(settings), m_blockPlace(blockPlace), m_sourceMode(sourceMode),
      m_options(options), m_inputs(inputs), m_model(settings),
      m_filesFolder((std::filesystem::path(options.paths.userFolder) / "files").string())
{
    setWindowTitle(QStringLiteral("Rays generator"));
    buildControls();
    CommandTable& table = addCommandTable();
    table.onNotify(kFieldCount, EN_CHANGE, [this] { countChanged(kFieldCount); });
    table.onNotify(kLocationCount, EN_CHANGE, [this] { countChanged(kLocationCount); });
    table.on(kFileButton, this, &TCN_MC_file_Dlg::chooseFile);
    table.on(kMm, this, &TCN_MC_file_Dlg::unitClicked);
    table.on(kCm, this, &TCN_MC_file_Dlg::unitClicked);
    // The mode buttons have consecutive ids from kFirstMode, and one handler serves them all by
    // looking up which is checked.
    for (int i = 0; i < s_RayFileData::kModes; ++i)
        table.on(kFirstMode + i, this, &TCN_MC_file_Dlg::modeClicked);
}

// Creates the controls with their ids but without values or list entries. The rest of the class
// reaches them through those ids, so a control added here without one cannot be filled or read.
void TCN_MC_file_Dlg::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* traced = withId(new QLabel, kTraced);
    traced->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    top->addWidget(traced, 1);
    auto* gate = new QVBoxLayout;
    gate->addWidget(withId(new QLabel, kGateLine1));
    gate->addWidget(withId(new QLabel, kGateLine2));
    top->addLayout(gate, 1);
    layout->addLayout(top);

    auto* plot = new QGridLayout;
    plot->addWidget(new QLabel(QStringLiteral("X-axis")), 0, 0);
    plot->addWidget(raysCombo(kXAxis), 0, 1);
    plot->addWidget(new QLabel(QStringLiteral("Y-axis")), 0, 2);
    plot->addWidget(raysCombo(kYAxis), 0, 3);
    plot->addWidget(new QLabel(QStringLiteral("Block")), 1, 0);
    plot->addWidget(raysCombo(kBlockBox), 1, 1);
    plot->addWidget(withId(new QPushButton, kFileButton), 1, 2, 1, 2);
    layout->addLayout(plot);

    auto* tables = new QHBoxLayout;
    auto* locations = new QGroupBox(QStringLiteral("Locations"));
    auto* locationGrid = new QGridLayout(locations);
    locationGrid->addWidget(new QLabel(QStringLiteral("Number of locations")), 0, 0);
    locationGrid->addWidget(withId(new QLineEdit, kLocationCount), 0, 1);
    // Rows for the largest number of locations are made once and later shown or hidden, never
    // created on demand. Location j sits in grid row j + 1 because row 0 holds the count.
    for (int j = 0; j < s_RayFileData::kLocations; ++j) {
        locationGrid->addWidget(withId(new QLabel(QString::number(j + 1)), kFirstLocationLabel + j), j + 1, 0);
        locationGrid->addWidget(raysCombo(kFirstLocation + j), j + 1, 1);
    }
    tables->addWidget(locations);
    auto* fields = new QGroupBox(QStringLiteral("Fields"));
    auto* fieldGrid = new QGridLayout(fields);
    fieldGrid->addWidget(new QLabel(QStringLiteral("Number of fields")), 0, 0);
    fieldGrid->addWidget(withId(new QLineEdit, kFieldCount), 0, 1);
    for (int i = 0; i < s_RayFileData::kFieldKinds; ++i) {
        fieldGrid->addWidget(withId(new QLabel(QString::number(i + 1)), kFirstFieldLabel + i), i + 1, 0);
        fieldGrid->addWidget(raysCombo(kFirstField + i), i + 1, 1);
    }
    tables->addWidget(fields);

    auto* file = new QVBoxLayout;
    auto* rays = new QHBoxLayout;
    rays->addWidget(new QLabel(QStringLiteral("Number of Rays")));
    rays->addWidget(withId(new QLineEdit, kRays));
    file->addLayout(rays);
    auto* separator = new QHBoxLayout;
    separator->addWidget(new QLabel(QStringLiteral("Field separator =")));
    separator->addWidget(raysCombo(kSeparator));
    file->addLayout(separator);
    file->addWidget(withId(new QCheckBox(QStringLiteral("Header (settings, field names)")), kHeader));
    file->addWidget(withId(new QCheckBox(QStringLiteral("Column for event number")), kEventColumn));
    auto* modes = withId(new QGroupBox(QStringLiteral("Output Mode")), 7186);
    auto* modeColumn = new QVBoxLayout(modes);
    for (int i = 0; i < s_RayFileData::kModes; ++i)
        modeColumn->addWidget(withId(new QRadioButton(QString::fromLatin1(kModeNames[i])), kFirstMode + i));
    file->addWidget(modes);
    // Qt makes radio buttons with the same parent exclusive, so modes, written rays and units each
    // need their own group box. Under one parent, picking a unit would clear the mode.
    auto* written = new QGroupBox(QStringLiteral("Rays"));
    auto* writtenColumn = new QVBoxLayout(written);
    writtenColumn->addWidget(withId(new QRadioButton(QStringLiteral("Write only passed rays")), kPassedOnly));
    writtenColumn->addWidget(withId(new QRadioButton(QStringLiteral("Write all rays (including unpassed)")), kAllRays));
    file->addWidget(written);
    auto* units = new QGroupBox(QStringLiteral("Unit"));
    auto* unitRow = new QHBoxLayout(units);
    unitRow->addWidget(withId(new QRadioButton(QStringLiteral("mm")), kMm));
    unitRow->addWidget(withId(new QRadioButton(QStringLiteral("cm")), kCm));
    file->addWidget(units);
    file->addWidget(withId(new QCheckBox(QStringLiteral("Make Default")), kMakeDefault));
    file->addStretch();
    tables->addLayout(file);
    layout->addLayout(tables);

    auto* buttons = OkQuitButtons(QStringLiteral("Quit"));
    layout->addLayout(buttons);
    // Layout items that are not widgets give a null pointer here, which the cast passes on and the
    // condition skips. Only the button with IDOK is renamed, so its command stays the same.
    for (int i = 0; i < buttons->count(); ++i)
        if (auto* b = qobject_cast<QPushButton*>(buttons->itemAt(i)->widget()); b && ControlIdOf(b) == IDOK)
            b->setText(QStringLiteral("Run"));
}

// Each list is filled before its selection is set, because Qt cannot select an entry that is not
// there yet. The call to refreshTables stays last: it ends with m_ready set, and by then the count
// cells have their allowed characters and ranges.
void TCN_MC_file_Dlg::SetupWindow()
{
    const s_RayFileData& c = m_model.Copy();
    for (const int id : {kXAxis, kYAxis}) {
        auto* box = control<QComboBox>(id);
        // Entry k is quantity kind k, so the selected index can be stored as the axis without
        // translation.
        for (int k = 0; k < kPlotQuantities; ++k)
            box->addItem(QString::fromLatin1(McQuantityOf(k).title));
    }
    // A stored axis outside the offered kinds falls to the nearest one: 15 selects entry 11, and
    // -1 selects entry 0.
    control<QComboBox>(kXAxis)->setCurrentIndex(std::clamp(c.X_axis, 0, kPlotQuantities - 1));
    control<QComboBox>(kYAxis)->setCurrentIndex(std::clamp(c.Y_axis, 0, kPlotQuantities - 1));

    const LineSetup& setup = m_inputs.setup;
    // Without a line the block list stays empty and listed is 0, a case the selections below have
    // to bear.
    if (setup.line)
        m_blocks = McPlotBlocks(*setup.line);
    const int listed = static_cast<int>(m_blocks.size());
    const auto fillBlocks = [this](QComboBox* box) {
        for (const BLOCK* b : m_blocks)
            box->addItem(QString::fromLatin1(b->GetName()));
    };
    fillBlocks(control<QComboBox>(kBlockBox));
    for (int j = 0; j < s_RayFileData::kLocations; ++j) {
        auto* box = control<QComboBox>(kFirstLocation + j);
        fillBlocks(box);
        box->setCurrentIndex(m_model.LocationSelection(j, listed));
    }
    auto* separator = control<QComboBox>(kSeparator);
    for (const char* s : kSeparatorNames)
        separator->addItem(QString::fromLatin1(s));
    separator->setCurrentIndex(std::clamp(c.Separator, 0, s_RayFileData::kSeparators - 1));
    // With 5 blocks a stored place of 9 selects entry 4. The test for an empty list is needed
    // because std::clamp is undefined when its upper limit, here -1, lies below the lower one.
    control<QComboBox>(kBlockBox)->setCurrentIndex(listed > 0 ? std::clamp(m_blockPlace, 0, listed - 1) : -1);
    SetCellText(this, kRays, std::to_string(c.Nrays));

    const Creglage& fragment = SelectedFragment(m_inputs.setup);
    const char* reaction = MechanismFullName(m_inputs.reactionChoice);
    SetCellText(this, kTraced, RaysGeneratorModel::TracedText(m_sourceMode, fragment.Name(2), reaction ? reaction : ""));

    o_gate* first = nullptr;
    // Only the first gate that is set gets shown, even when several are. The loop takes
    // references, so the pointer remains valid after it ends.
    for (o_gate& g : m_inputs.gates)
        if (g.IsSet()) {
            first = &g;
            break;
        }
    if (first) {
        const McGateLines lines = McGateTexts(*first, &setup);
        SetCellText(this, kGateLine1, lines.first);
        SetCellText(this, kGateLine2, lines.second);
        control(kGateLine1)->setEnabled(true);
        control(kGateLine2)->setVisible(true);
    } else {
        SetCellText(this, kGateLine1, "no gate");
        control(kGateLine1)->setEnabled(false);
        control(kGateLine2)->setVisible(false);
    }

    // Starts unticked at each opening, whatever was chosen before, so marking the settings as
    // default takes a new decision.
    SetChecked(this, kMakeDefault, false);
    SetChecked(this, kHeader, c.Header);
    SetChecked(this, c.WriteRays ? kAllRays : kPassedOnly, true);
    SetChecked(this, c.Unit ? kCm : kMm, true);
    SetChecked(this, kFirstMode + std::clamp(c.Mode, 0, s_RayFileData::kModes - 1), true);
    setNumericCell(kFieldCount, "0-9-", false);
    setNumericCell(kLocationCount, "0-9-", false);
    setNumericCell(kRays, "0-9eE+-", false);   // "1e5" rays: a whole number, written as physicists do
    // The upper limits equal the number of rows built, so a count accepted by the cell has a row
    // for each of its entries.
    setCellRange(kFieldCount, {1.0, true, static_cast<double>(s_RayFileData::kFieldKinds), true});
    setCellRange(kLocationCount, {1.0, true, static_cast<double>(s_RayFileData::kLocations), true});
    setCellRange(kRays, {1.0, true, static_cast<double>(s_RayFileData::kMaxRays), true});
    refreshTables();
}

// Shows the copy again in the count cells, the event column and the field lists. Clearing a list
// drops its selection, which is then taken from the stored order, so a caller wanting to keep
// choices made on screen must call storeFieldChoices first.
void TCN_MC_file_Dlg::refreshTables()
{
    // Writing the count cells can raise their change notice. While this is false countChanged
    // ignores it, so the program's own text is not taken for typing and no layout runs on
    // half-filled lists.
    m_ready = false;
    const s_RayFileData& c = m_model.Copy();
    SetCellText(this, kFieldCount, std::to_string(c.Nfields));
    SetCellText(this, kLocationCount, std::to_string(c.Nlocations));
    SetChecked(this, kEventColumn, c.Ncolumn != 0);
    const std::vector<std::string> names = m_model.FieldNames();
    for (int i = 0; i < s_RayFileData::kFieldKinds; ++i) {
        auto* box = control<QComboBox>(kFirstField + i);
        box->clear();
        for (const std::string& n : names)
            box->addItem(QString::fromStdString(n));
        box->setCurrentIndex(std::clamp(c.order[static_cast<std::size_t>(i)], 0, s_RayFileData::kQuantities - 1));
    }
    m_ready = true;
    layOut();
}

// Shows as many rows as the counts ask for and greys what a fixed layout decides itself. The
// location boxes, separator, header and number of rays stay usable in all modes.
void TCN_MC_file_Dlg::layOut()
{
    const s_RayFileData& c = m_model.Copy();
    const bool user = m_model.LayoutEnabled();
    // With 3 fields, rows 0 to 2 are shown and the others hidden. A count out of range leaves the
    // rows as they were.
    if (RaysGeneratorModel::FieldCountInRange(c.Nfields))
        for (int i = 0; i < s_RayFileData::kFieldKinds; ++i) {
            control(kFirstField + i)->setVisible(i < c.Nfields);
            control(kFirstFieldLabel + i)->setVisible(i < c.Nfields);
        }
    if (RaysGeneratorModel::LocationCountInRange(c.Nlocations))
        for (int j = 0; j < s_RayFileData::kLocations; ++j) {
            control(kFirstLocation + j)->setVisible(j < c.Nlocations);
            control(kFirstLocationLabel + j)->setVisible(j < c.Nlocations);
        }
    for (int i = 0; i < s_RayFileData::kFieldKinds; ++i)
        control(kFirstField + i)->setEnabled(user);
    for (const int id : {kFieldCount, kLocationCount, kMm, kCm, kEventColumn, kPassedOnly, kAllRays})
        control(id)->setEnabled(user);
    // The input-rays layout is written with tabs where a semicolon is chosen (it starts a comment there).
    const char* semicolon = c.Mode > 0 ? kSemicolonAsTab : kSeparatorNames[kSemicolonSeparator];
    // Only the caption changes, so the selected index survives a change of mode. Setting it on
    // every pass also brings the plain name back on return to mode 0.
    control<QComboBox>(kSeparator)->setItemText(kSemicolonSeparator, QString::fromLatin1(semicolon));
    showFileName();
}

void TCN_MC_file_Dlg::showFileName()
{
    SetCellText(this, kFileButton, StripPathAndExtension(m_options.paths.rayFile, 1));
}

// Serves both count cells, told apart by id. Lowering a count only hides rows; their selections
// stay in the boxes and reappear when it is raised again.
void TCN_MC_file_Dlg::countChanged(int id)
{
    if (!m_ready)
        return;
    // Only a count the cell takes is stored and laid out: one on the way ("1" of "12") or beyond the
    // range leaves the last one; Run refuses the text.
    const std::optional<double> typed = typedNumber(id);
    if (!typed)
        return;
    const int n = static_cast<int>(*typed);
    (id == kFieldCount ? m_model.Copy().Nfields : m_model.Copy().Nlocations) = n;
    layOut();
}

// Stores the hidden rows as well, so the order has a value for every row whatever the count is.
void TCN_MC_file_Dlg::storeFieldChoices()
{
    for (int i = 0; i < s_RayFileData::kFieldKinds; ++i)
        m_model.Copy().order[static_cast<std::size_t>(i)] = comboIndex(this, kFirstField + i);
}

void TCN_MC_file_Dlg::modeClicked()
{
    int mode = 0;
    for (int i = 0; i < s_RayFileData::kModes; ++i)
        if (IsChecked(this, kFirstMode + i)) {
            mode = i;
            break;
        }
    m_model.SetMode(mode);
    // The unit button follows the copy after the mode is set, because unitClicked compares the
    // button with the stored unit and would misjudge a click if the two differed.
    SetChecked(this, m_model.Copy().Unit ? kCm : kMm, true);
    refreshTables();
}

void TCN_MC_file_Dlg::unitClicked()
{
    const int unit = IsChecked(this, kMm) ? 0 : 1;
    // A click on the unit already in force ends here, which spares rebuilding the field lists.
    if (unit == m_model.Copy().Unit)
        return;
    // Has to come before refreshTables, which clears the boxes and would lose choices not yet
    // stored.
    storeFieldChoices();
    m_model.SetUnit(unit);
    refreshTables();
}

// Cancelling keeps the current name. A chosen one takes effect at once and is not undone by
// quitting the dialog.
void TCN_MC_file_Dlg::chooseFile()
{
    FileDialogData data;
    SplitFileNameAndFolder(m_filesFolder, m_options.paths.rayFile, data);
    data.filter = RaysGeneratorModel::kSaveFilter;
    data.defaultExt = "ray";
    const auto chosen = SaveFileDialog(this, "Output rays file", data);
    if (!chosen)
        return;
    std::string name = chosen->path;
    // The files folder is taken off the front of the path, since the stored name is split against
    // that same folder when the file dialog opens again.
    RemovePathPrefix(name, m_filesFolder);
    m_options.paths.rayFile = name;
    showFileName();
}

// All checks come before the first store, so a refusal leaves the dialog open with the settings
// and block place unchanged.
void TCN_MC_file_Dlg::CmOk()
{
    // The counts as the cells show them, typed or kept from the settings: a refusal names the cell, its
    // text and its range.
    for (const int id : {kFieldCount, kLocationCount, kRays})
        if (const std::optional<std::string> fault = cellFault(id)) {
            refuseCell(id, *fault);
            return;
        }
    if (const auto refusal = m_model.CheckRun(CellNumber(this, kRays).value_or(0.0))) {
        MessageBox(refusal->caption, refusal->text, MB_ICONSTOP);
        return;
    }
    // The counts, mode and unit are already in the copy through their handlers; the controls read
    // from here on have none that stores them.
    s_RayFileData& c = m_model.Copy();
    c.Separator = comboIndex(this, kSeparator);
    c.Header = IsChecked(this, kHeader);
    c.Ncolumn = IsChecked(this, kEventColumn) ? 1 : 0;
    m_blockPlace = comboIndex(this, kBlockBox);
    storeFieldChoices();
    for (int j = 0; j < s_RayFileData::kLocations; ++j)
        c.locat[static_cast<std::size_t>(j)] = comboIndex(this, kFirstLocation + j);
    c.X_axis = comboIndex(this, kXAxis);
    c.Y_axis = comboIndex(this, kYAxis);
    c.WriteRays = IsChecked(this, kPassedOnly) ? 0 : 1;
    // Assigned only after the last control is read, so the settings never hold a mixture of old
    // and new values. This happens with or without the default box, which only decides whether the
    // option group is marked as changed.
    m_settings.Assign(c);
    if (IsChecked(this, kMakeDefault))
        MarkOptionGroupChanged(m_options, RaysGeneratorModel::kRayFileGroup);
    CloseWindow(IDOK);
}

} // namespace zefo
