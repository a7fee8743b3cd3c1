/*
 * Builds the dialog's controls by id, fills them from the options in SetupWindow, and writes them
 * back in CmApply, which OK also runs. The cross-section model is the exception: CmModelChanged
 * stores it at once, and m_keptModel holds the value that Cancel puts back. m_ready keeps the
 * change handlers quiet until the controls are filled, and m_changed decides whether Apply is
 * enabled. Work on the nucleus list goes through the service callbacks; an empty callback is
 * either skipped or answered with ShowNotAvailable.
 */
#include "dialogs/secondary/ui/TSecReactDlg.h"

#include "base/number_text.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "options/options_in_force.h"
#include "platform/AtomicFile.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "views/web_addresses.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <string>

namespace zefo {

namespace {

constexpr int kCmFragmentsFromTarget = 22906;
constexpr int kFallbackPointIndex = 2;   // 64 points, for a count above every choice
// Used twice: as the typing limit of the filter cells and as the number of characters CmApply
// reads from them.
constexpr int kCellLength = 15;

// The position in this table is what gets stored, not the number in the text: the entry starting
// with "4" is stored as 3. Reordering the entries would change the meaning of stored options.
constexpr const char* kModelNames[4] = {
    "1 - EPAX 1.00: K.Zudizira et al.,Phys.Rev.C42(1990)2546",
    "2 - EPAX 2.15: K.Zudizira et al.,Phys.Rev.C61(2000)034607",
    "3 - EPAX 3.1a: K.Zudizira, Phys.Rev.C86(2012)014601",
    "4 - FRACS: D.Ore, PRC 95, 034608 (2017)",
};
// Positions 0 to 3 are the values kept in SR_filter::use, so the order is fixed in the same way.
constexpr const char* kFilterNames[4] = {"NO filter", "Corner rectangle filter", "Diagonal filter",
                                         "Corner rectangle or Diagonal filters"};
// Row i belongs to the combo kFilterUse0 + i and to SR_filter::use[i].
constexpr const char* kProcedureNames[3] = {"Optimum target", "Transmission", "Plots"};

struct FilterCell {
    int id;
    const char* label;
};
// This one table drives the building, filling, wiring and reading of the size cells. A new entry
// also needs its own case in FilterField and a larger loop bound in the constructor.
constexpr FilterCell kFilterCells[5] = {{TSecReactDlg::kNdeltaTop, "dN top"},
                                        {TSecReactDlg::kZdeltaTop, "dZ top"},
                                        {TSecReactDlg::kNdeltaBot, "dN bottom"},
                                        {TSecReactDlg::kZdeltaBot, "dZ bottom"},
                                        {TSecReactDlg::kEllipse, "Diagonal width"}};

// The fields of a filter in the order of kFilterCells.
int* FilterField(SR_filter& f, int id)
{
    // The pointer leads into the caller's filter and lives no longer than it. An id without a case
    // of its own ends at the band field, which is how kEllipse is served.
    switch (id) {
    case TSecReactDlg::kNdeltaTop: return &f.nTop;
    case TSecReactDlg::kZdeltaTop: return &f.zTop;
    case TSecReactDlg::kNdeltaBot: return &f.nBot;
    case TSecReactDlg::kZdeltaBot: return &f.zBot;
    default: return &f.band;
    }
}

// The button has no parent when it is made; it gets one from the dialog once the row is added to
// the dialog's layout.
QPushButton* addButton(QBoxLayout* row, int id, const char* text)
{
    auto* button = new QPushButton(QString::fromUtf8(text));
    SetControlId(button, id);
    row->addWidget(button);
    return button;
}

} // namespace

// The filter set is chosen here, once, from the reaction mechanism, so that reading and storing
// later use the same set. The model in force now is kept for Cancel. Both options and whatever the
// callbacks refer to must outlive the dialog.
TSecReactDlg::TSecReactDlg(QWidget* parent, Options& options, Services services)
    : Dialog(parent, kResource),
      m_options(options),
      m_services(std::move(services)),
      m_fragmentation(options.option.Mechanism_Reaction == 0),
      m_keptModel(options.option.SecReactions_CrossSectionSR)
{
    setWindowTitle(QStringLiteral("Secondary reactions in target"));
    // Dialog background and static texts in the dialog's own colours.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(190, 190, 200));
    colours.setColor(QPalette::WindowText, QColor(40, 0, 0));
    setPalette(colours);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    auto* use = new QCheckBox(QStringLiteral("use the contribution of secondary reactions for fragment\n"
                                             "production in transmission calculations"));
    SetControlId(use, kUseContribution);
    layout->addWidget(use);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Dimension")), 0, 0);
    auto* points = new QComboBox;
    SetControlId(points, kPoints);
    grid->addWidget(points, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Cross sections")), 1, 0);
    auto* model = new QComboBox;
    SetControlId(model, kModel);
    grid->addWidget(model, 1, 1);
    layout->addLayout(grid);

    auto* filters = new QGroupBox(QStringLiteral("Filters"));
    auto* filterGrid = new QGridLayout(filters);
    auto* mode = new QLabel;
    SetControlId(mode, kModeText);
    filterGrid->addWidget(mode, 0, 0, 1, 4);
    for (int i = 0; i < 3; ++i) {
        filterGrid->addWidget(new QLabel(QString::fromUtf8(kProcedureNames[i])), 1 + i, 0);
        auto* use = new QComboBox;
        SetControlId(use, kFilterUse0 + i);
        filterGrid->addWidget(use, 1 + i, 1, 1, 3);
    }
    // The cells go two to a row below the mode text (row 0) and the three combos (rows 1 to 3).
    // For i = 3 the label lands in row 5, column 2, and its cell in column 3; the fifth pair
    // starts row 6.
    for (int i = 0; i < 5; ++i) {
        filterGrid->addWidget(new QLabel(QString::fromUtf8(kFilterCells[i].label)), 4 + i / 2, (i % 2) * 2);
        auto* cell = new QLineEdit;
        cell->setMaxLength(kCellLength);
        SetControlId(cell, kFilterCells[i].id);
        filterGrid->addWidget(cell, 4 + i / 2, (i % 2) * 2 + 1);
    }
    layout->addWidget(filters);

    auto* listRow = new QHBoxLayout;
    listRow->addWidget(new QLabel(QStringLiteral("Nuclei in memory:")));
    auto* count = new QLabel;
    SetControlId(count, kCount);
    listRow->addWidget(count);
    listRow->addStretch();
    layout->addLayout(listRow);

    auto* work = new QGridLayout;
    const std::pair<int, const char*> workButtons[6] = {
        {kAnalysisPlots, "Secondary Reactions Analysis Plots"}, {kCalculateDownToZ1, "Calculate down to Z=1"},
        {kSaveReducedCS, "Save Reduced CS"}, {kClearMemory, "Clear SR memory"},
        {kReducedCSPlots, "Reduced CS plots"}, {kCoefficientPlots, "SR coefficient plots"}};
    for (int i = 0; i < 6; ++i) {
        auto* button = new QPushButton(QString::fromUtf8(workButtons[i].second));
        SetControlId(button, workButtons[i].first);
        work->addWidget(button, i / 2, i % 2);
    }
    layout->addLayout(work);

    auto* makeDefault = new QCheckBox(QStringLiteral("Make default"));
    SetControlId(makeDefault, kMakeDefault);
    layout->addWidget(makeDefault);
    auto* buttons = OkQuitButtons(QStringLiteral("Cancel"));
    addButton(buttons, kApply, "Apply");
    addButton(buttons, kHelp, "Help");
    layout->addLayout(buttons);

    // Handlers are attached before SetupWindow fills the controls, which is why they test m_ready.
    CommandTable& table = addCommandTable();
    table.on(kApply, this, &TSecReactDlg::CmApply);
    table.on(kHelp, [] {
        OpenWebPage(ProgramWebAddresses().documentationBase, "7_5/zefo++_7_5.pdf#page=18",
                    "the documentation of secondary reactions");
    });
    table.on(kAnalysisPlots, this, &TSecReactDlg::CmAnalysisPlots);
    table.on(kClearMemory, this, &TSecReactDlg::CmClearMemory);
    table.on(kCalculateDownToZ1, this, &TSecReactDlg::CmCalculateDownToZ1);
    table.on(kSaveReducedCS, this, &TSecReactDlg::CmSaveReducedCS);
    table.on(kReducedCSPlots, this, &TSecReactDlg::CmReducedCSPlots);
    table.on(kCoefficientPlots, this, &TSecReactDlg::CmCoefficientPlots);
    // These controls share one handler that marks the dialog as changed. "Make default" is not
    // among them, so ticking it alone does not enable Apply, but OK still acts on it.
    for (const FilterCell& cell : kFilterCells)
        table.onNotify(cell.id, EN_CHANGE, this, &TSecReactDlg::CellChanged);
    for (const int id : {kPoints, kFilterUse0, kFilterUse0 + 1, kFilterUse0 + 2})
        table.onNotify(id, CBN_SELCHANGE, this, &TSecReactDlg::CellChanged);
    table.on(kUseContribution, this, &TSecReactDlg::CellChanged);
    table.onNotify(kModel, CBN_SELCHANGE, this, &TSecReactDlg::CmModelChanged);
}

// Reads the options afresh and returns a copy; changes to it count only after WithFilterInOptions
// puts them back.
SR_filter TSecReactDlg::editedFilter() const
{
    return m_fragmentation ? FragmentationFilterFromOptions(m_options.values)
                           : FissionFilterFromOptions(m_options.values);
}

void TSecReactDlg::SetupWindow()
{
    // Filling a control can raise the same notifications as a user's change. In particular, a Qt
    // combo selects its first item when it stops being empty, and CmModelChanged would then
    // overwrite the stored model with 0.
    m_ready = false;
    auto* points = control<QComboBox>(kPoints);
    const int current = m_options.values.SecReactions_NPsecondary_reactions;
    // The first choice not below the current count; 64 when every choice is below it.
    int chosen = -1;
    // The choices ascend, so the first match is the nearest one from above: 100 selects 128 at
    // index 3, 128 selects itself, and 2000 matches nothing.
    for (int i = 0; i < 7; ++i) {
        points->addItem(QString::number(kPointChoices[i]));
        if (chosen < 0 && kPointChoices[i] >= current)
            chosen = i;
    }
    if (chosen < 0)
        chosen = kFallbackPointIndex;
    points->setCurrentIndex(chosen);

    const SR_filter filter = editedFilter();
    for (int i = 0; i < 3; ++i) {
        auto* use = control<QComboBox>(kFilterUse0 + i);
        for (const char* name : kFilterNames)
            use->addItem(QString::fromUtf8(name));
        // A stored value outside 0 to 3 shows as no selection, and CmApply then leaves that value
        // alone.
        use->setCurrentIndex(filter.use[i] >= 0 && filter.use[i] < 4 ? filter.use[i] : -1);
    }
    auto* model = control<QComboBox>(kModel);
    for (const char* name : kModelNames)
        model->addItem(QString::fromUtf8(name));
    const int sr = m_options.option.SecReactions_CrossSectionSR;
    // An unknown model also shows as no selection; it stays stored until the user picks one.
    model->setCurrentIndex(sr >= 0 && sr < 4 ? sr : -1);

    SR_filter shown = filter;
    for (const FilterCell& cell : kFilterCells)
        SetCellText(this, cell.id, StringPrintf("%d", *FilterField(shown, cell.id)));
    SetChecked(this, kUseContribution, m_options.values.SecReactions_SecondaryReactions != 0);
    SetCellText(this, kModeText, m_fragmentation ? "FRAGMENTATION mode" : "FISSION mode");

    // Reset after the filling, so the dialog opens with Apply disabled.
    m_changed = false;
    m_ready = true;
    EnableControls();
}

void TSecReactDlg::EnableControls()
{
    control(kApply)->setEnabled(m_changed);
    // The count is asked for on every call and not cached, since the callbacks can change the list
    // behind the dialog. Without the callback it is taken as 0, which disables the four buttons
    // below. The analysis plots and the calculation down to Z = 1 are left out because they do not
    // need a filled list here.
    const int count = m_services.listCount ? m_services.listCount() : 0;
    for (const int id : {kClearMemory, kReducedCSPlots, kCoefficientPlots, kSaveReducedCS})
        control(id)->setEnabled(count > 0);
    SetCellText(this, kCount, StringPrintf("%d", count));
}

void TSecReactDlg::CellChanged()
{
    if (!m_ready)
        return;
    m_changed = true;
    EnableControls();
}

void TSecReactDlg::CmModelChanged()
{
    if (!m_ready)
        return;
    const int index = control<QComboBox>(kModel)->currentIndex();
    // An index of -1 means no selection and keeps the stored model.
    if (index >= 0)
        m_options.option.SecReactions_CrossSectionSR = index;
    m_changed = true;
    EnableControls();
}

void TSecReactDlg::CmApply()
{
    // From here on Cancel returns to the model applied now, not to the one found at opening.
    m_keptModel = m_options.option.SecReactions_CrossSectionSR;
    // Set by a new point count or a switched contribution; a change of filters or model alone does
    // not ask for new menu texts.
    bool refresh = false;
    const int use = IsChecked(this, kUseContribution) ? 1 : 0;
    if (use != m_options.values.SecReactions_SecondaryReactions) {
        m_options.values.SecReactions_SecondaryReactions = use;
        refresh = true;
    }

    // Starting from the stored set lets refused cells and combos without a selection keep their
    // old values. With "-3" in one cell and "4" in another, the first keeps its stored size and
    // the second becomes 4.
    SR_filter filter = editedFilter();
    bool badCell = false;
    for (const FilterCell& cell : kFilterCells) {
        // Text that is not a number reads as 0; a negative size is refused.
        const int value = std::atoi(CellText(this, cell.id).substr(0, kCellLength).c_str());
        if (value < 0)
            badCell = true;
        else
            *FilterField(filter, cell.id) = value;
    }
    for (int i = 0; i < 3; ++i) {
        const int index = control<QComboBox>(kFilterUse0 + i)->currentIndex();
        if (index >= 0)
            filter.use[i] = index;
    }
    // The last argument is true for the fission set. It must come from the same flag as
    // editedFilter, or the values would go into the set they were not read from.
    m_options.values = WithFilterInOptions(m_options.values, filter, !m_fragmentation);

    const int pointIndex = control<QComboBox>(kPoints)->currentIndex();
    const int points = kPointChoices[pointIndex >= 0 ? pointIndex : kFallbackPointIndex];
    if (points != m_options.values.SecReactions_NPsecondary_reactions) {
        // Stored before the callback runs, so that a rebuild reading the options finds the new
        // count.
        m_options.values.SecReactions_NPsecondary_reactions = points;
        if (m_services.rebuildDistributions)
            m_services.rebuildDistributions();
        refresh = true;
    }
    if (IsChecked(this, kMakeDefault)) {
        // Done after the values above are stored. The box is then cleared, so a later Apply does
        // not mark the group again unless it is ticked anew.
        MarkOptionGroupChanged(m_options, kOptionGroup);
        SetChecked(this, kMakeDefault, false);
    }
    m_changed = false;
    // Sent on every Apply, even when no value differs, so calculated rates never outlast it.
    SendToMainWindow(kCmClearRates);
    if (refresh)
        SendToMainWindow(kCmRefreshMenuTexts);
    if (badCell)
        MessageBox("Check cells!", "Values should be not negative!", MB_ICONINFORMATION);
    EnableControls();
}

void TSecReactDlg::CmOk()
{
    // Runs even when Apply is disabled. A refused cell is reported but does not stop the closing
    // call that follows.
    CmApply();
    Dialog::CmOk();
}

void TSecReactDlg::CmCancel()
{
    Dialog::CmCancel();
    // A member is used after the base call, so that call must not destroy the dialog.
    m_options.option.SecReactions_CrossSectionSR = m_keptModel;
}

void TSecReactDlg::CmAnalysisPlots()
{
    hide();
    // The dialog stays hidden until this call returns.
    SendToMainWindow(kCmFragmentsFromTarget);
    show();
}

void TSecReactDlg::CmClearMemory()
{
    if (m_services.clearList)
        m_services.clearList();
    SendToMainWindow(kCmLayoutSetupPanel);
    // Takes the new count, so the buttons that need a filled list go off when it is empty.
    EnableControls();
}

void TSecReactDlg::CmCalculateDownToZ1()
{
    if (!m_services.calculateDownToZ1) {
        ShowNotAvailable(kCalculateDownToZ1);
        return;
    }
    m_services.calculateDownToZ1();
    // The list may have grown from empty, so the plot and save buttons can become available.
    EnableControls();
}

void TSecReactDlg::CmReducedCSPlots()
{
    if (!m_services.reducedCrossSectionPlots) {
        ShowNotAvailable(kReducedCSPlots);
        return;
    }
    m_services.reducedCrossSectionPlots(this);
}

void TSecReactDlg::CmCoefficientPlots()
{
    if (!m_services.coefficientPlots) {
        ShowNotAvailable(kCoefficientPlots);
        return;
    }
    m_services.coefficientPlots(this);
}

void TSecReactDlg::CmSaveReducedCS()
{
    if (!m_services.reducedCrossSectionText) {
        ShowNotAvailable(kSaveReducedCS);
        return;
    }
    // An empty filter marks the first save. Later saves skip this block and so open in the folder
    // used last, not in the cross-section folder again.
    if (m_files.filter.empty()) {
        m_files.filter = "Reduced CS files (*.cs2)|*.cs2";
        m_files.defaultExt = "cs2";
        m_files.initialDir = m_services.crossSectionFolder;
    }
    const std::optional<ChosenFile> chosen = SaveFileDialog(this, "Save Reduced CS", m_files);
    // Leaving the file dialog ends here, before the text is asked for, so no output is prepared in
    // vain.
    if (!chosen)
        return;
    // The choice is remembered before writing, so it is offered again even if the write fails.
    SplitFileNameAndFolder(m_files.initialDir, chosen->path, m_files);
    // Written whole or not at all: a failed save leaves an earlier file as it was.
    if (!WriteFileAtomically(chosen->path, m_services.reducedCrossSectionText()))
        MessageBox(chosen->path, "error: open file", MB_ICONSTOP);
}

} // namespace zefo
