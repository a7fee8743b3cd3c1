#include "radioactivity/ui/TIsotopBranchDlg.h"

#include "beamline/selected_fragment.h"
#include "nucdata/Celement.h"
#include "nucdata/Creglage.h"
#include "nucdata/NuclearData.h"
#include "nucdata/element_table.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/s_me_table.h"
#include "options/Options.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_commands.h"
#include "radioactivity/ui/isotope_dialog_controls.h"
#include "session/Session.h"
#include "views/ui/TListWin.h"
#include "platform/user_hooks.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace zefo {

TIsotopBranchDlg::TIsotopBranchDlg(QWidget* parent, Session& session, Celement& nucleus, int resourceId)
    : TCNSDlg(parent, session.lineSetup, nucleus, "Decay branching ratio", 1, nullptr, true, resourceId),
      m_session(session)
{
    buildControls();
    if (auto* quit = control<QAbstractButton>(IDOK))
        quit->setText(QStringLiteral("Quit"));
    addCommandTable()
        .on(kChange, this, &TIsotopBranchDlg::Change)
        .on(kSave, this, &TIsotopBranchDlg::Save)
        .on(kReport, this, &TIsotopBranchDlg::Report)
        .onNotify(kFirstCell, EN_CHANGE, this, &TIsotopBranchDlg::FirstChanged)
        .onNotify(kSecondCell, EN_CHANGE, this, &TIsotopBranchDlg::SecondChanged);
}

void TIsotopBranchDlg::buildControls()
{
    auto* grid = new QGridLayout;
    grid->addWidget(IdLabel(this, kElementName, "element name"), 0, 0);
    grid->addWidget(StatusNameCombo(this, kStatusCombo), 0, 1, 1, 2);
    grid->addWidget(IdButton(this, kChange, "Change"), 0, 3);
    const int rows[2][3] = {{kFirstName, kFirstCell, kFirstPercent}, {kSecondName, kSecondCell, kSecondPercent}};
    for (int i = 0; i < 2; ++i) {
        grid->addWidget(IdLabel(this, rows[i][0], i == 0 ? "decay1" : "decay2"), i + 1, 0);
        auto* cell = new QLineEdit(this);
        SetControlId(cell, rows[i][1]);
        SetCellFilter(cell, "0-9. ");
        cell->setMaxLength(50);
        cell->setFixedWidth(96);
        grid->addWidget(cell, i + 1, 1);
        grid->addWidget(IdLabel(this, rows[i][2], "%"), i + 1, 2);
    }
    grid->addWidget(IdButton(this, kSave, "Save"), 1, 3);
    grid->addWidget(IdButton(this, kReport, "Generate Z-wallet"), 2, 3);
    extensionLayout()->addLayout(grid);
}

void TIsotopBranchDlg::SetupWindow()
{
    TCNSDlg::SetupWindow();
    for (int id : {static_cast<int>(entrycell::kStatus), static_cast<int>(IDCANCEL)})
        if (QWidget* w = control(id))
            w->hide();
    m_ready = true;
    entry().Arm(true);
    CheckEntry(0);
}

void TIsotopBranchDlg::CheckEntry(int force)
{
    if (!m_ready)
        return;
    m_ready = false;
    TCNSDlg::CheckEntry(force);
    const Celement& nucleus = entry().Nucleus();
    const int Z = nucleus.GetZ();
    SetCellText(this, kElementName, Z >= 0 && Z <= kMaxZ ? ElementOf(Z).name : "");
    NuclearData& data = session().nuclear;
    double error = 0.0;
    const double value = data.branchingRatios ? data.branchingRatios->Lookup(nucleus.GetA(), Z, error) : -777.0;
    m_cells.Load(IsotopeStatus(data, nucleus), value);
    if (auto* box = control<QComboBox>(kStatusCombo))
        box->setCurrentIndex(m_cells.status());
    showCells();
    m_ready = true;
}

void TIsotopBranchDlg::showCells()
{
    SetCellText(this, kFirstName, m_cells.firstName());
    SetCellText(this, kFirstCell, m_cells.firstText());
    control<QLineEdit>(kFirstCell)->setReadOnly(m_cells.firstReadOnly());
    const bool second = m_cells.hasSecondMode();
    for (int id : {kSecondName, kSecondCell, kSecondPercent})
        control(id)->setVisible(second);
    if (second) {
        SetCellText(this, kSecondName, m_cells.secondName());
        SetCellText(this, kSecondCell, m_cells.secondText());
    }
    control(kSave)->setEnabled(m_cells.saveEnabled());
}

void TIsotopBranchDlg::FirstChanged() { cellTyped(kFirstCell); }

void TIsotopBranchDlg::SecondChanged() { cellTyped(kSecondCell); }

void TIsotopBranchDlg::cellTyped(int id)
{
    if (!m_ready)
        return;
    const bool first = id == kFirstCell;
    if (first)
        m_cells.TypeFirst(CellText(this, id));
    else
        m_cells.TypeSecond(CellText(this, id));
    m_ready = false;   // the other cell follows without reacting
    SetCellText(this, first ? kSecondCell : kFirstCell, first ? m_cells.secondText() : m_cells.firstText());
    m_ready = true;
    control(kSave)->setEnabled(m_cells.saveEnabled());
}

void TIsotopBranchDlg::Save()
{
    NuclearData& data = session().nuclear;
    if (!data.branchingRatios)
        return;
    const Celement& nucleus = entry().Nucleus();
    const std::string& path = session().options.paths.halfLifeTables[2];
    std::string reason;
    if (!m_cells.Save(*data.branchingRatios, nucleus.GetZ(), nucleus.GetN(), path, &reason))
        ReportWriteFailure(path, reason);
    control(kSave)->setEnabled(m_cells.saveEnabled());
}

void TIsotopBranchDlg::Change()
{
    auto* box = control<QComboBox>(kStatusCombo);
    if (!box || box->currentIndex() < 0)
        return;
    NuclearData& data = session().nuclear;
    const Options& options = session().options;
    SetIsotopeStatus(data, entry().Nucleus(), box->currentIndex());
    std::string reason;
    if (!WriteIsotopeStatusFile(data, options.paths, &reason))
        ReportWriteFailure(IsotopeTableFilePath(options.paths).string(), reason);
    SelectedFragment(session().lineSetup).AssignFullyStripped(entry().Nucleus());
    SendToMainWindow(kCmChartAtCurrentFragment);
    update();
    CheckEntry(0);
}

void TIsotopBranchDlg::Report()
{
    const std::vector<std::string> lines =
        BranchingReport(session().options, session().nuclear, entry().Nucleus().GetZ());
    auto* list = new TListWin(parentWidget(), nullptr, 0, session().options.paths.folderFiles);
    list->Create();
    list->SetCaption("Decay Branching Ratio");
    for (const std::string& line : lines)
        list->AddLine(line.empty() ? std::string_view(" ") : std::string_view(line));
    list->UpdateMetrics();
}

} // namespace zefo
