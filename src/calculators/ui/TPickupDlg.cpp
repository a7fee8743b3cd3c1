#include "calculators/ui/TPickupDlg.h"

#include "base/number_text.h"
#include "calculators/ui/csev_dialog_controls.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "options/options_in_force.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialogs.h"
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

namespace zefo {

namespace {

constexpr int kPickupCellLength = 30;
constexpr const char* kPickupCellFilter = "0-9. eE+-";

struct PickupCell {
    const char* label;
    const char* unit;
};
constexpr PickupCell kPickupCells[PickupModel::kCells] = {
    {"for Abrasion =", "MeV/dA"}, {"for Pick-up =", "MeV/dA"}, {"Start =", "MeV"},
    {"Sigma / Mean =", ""},       {"Lambda =", "1/s"},         {"Total pick-up cross section (mb) =", ""},
};

} // namespace

TPickupDlg::TPickupDlg(QWidget* parent, Options& options, Services services)
    : Dialog(parent, kResource),
      m_options(options),
      m_services(std::move(services)),
      m_model(options.option, options.paths.evaporationInputFile, m_services.crossSectionsFolder)
{
    setWindowTitle(QStringLiteral("File with initial settings for the Evaporation calculator  (CSEV)"));
    PaintCsevDialog(this);

    auto* layout = new QVBoxLayout(this);
    auto* energies = new QGroupBox(QStringLiteral("Excitation Energy"));
    auto* grid = new QGridLayout(energies);
    for (int i = 0; i < PickupModel::kCells; ++i) {
        auto* label = new QLabel(QString::fromUtf8(kPickupCells[i].label));
        if (i == 5)
            SetControlId(label, kManualLabel);
        auto* cell = new QLineEdit;
        cell->setMaxLength(kPickupCellLength);
        SetControlId(cell, kEabrasion + i);
        const int row = i < 5 ? i : 6;
        grid->addWidget(label, row, 0);
        grid->addWidget(cell, row, 1);
        grid->addWidget(new QLabel(QString::fromUtf8(kPickupCells[i].unit)), row, 2);
    }
    grid->addWidget(new QLabel(QStringLiteral("ExEnergy = Start + \nEabrasion*dA(abraded) +\nEpickup*dA(pickup)")), 0,
                    3, 3, 1);

    auto* modes = new QGroupBox(QStringLiteral("Pick-up Mode"));
    SetControlId(modes, 12580);
    auto* modeRow = new QHBoxLayout(modes);
    const char* modeNames[3] = {"proton", "neutron", "proton && neutron"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(modeNames[i]));   // "&&" shows one ampersand
        SetControlId(radio, kModeProton + i);
        modeRow->addWidget(radio);
    }
    grid->addWidget(modes, 5, 0, 1, 4);

    auto* crossSections = new QGroupBox(QStringLiteral("Cross sections"));
    SetControlId(crossSections, 12590);
    auto* csRow = new QHBoxLayout(crossSections);
    auto* geometric = new QRadioButton(QStringLiteral("Geometrical overlapping (from AA)"));
    SetControlId(geometric, kGeometric);
    csRow->addWidget(geometric);
    auto* manual = new QRadioButton(QStringLiteral("Manually :"));
    SetControlId(manual, kManual);
    csRow->addWidget(manual);
    grid->addWidget(crossSections, 7, 0, 1, 4);
    layout->addWidget(energies);

    auto* file = new QGroupBox(QStringLiteral("File with initial set of excited nuclei"));
    auto* fileRow = new QHBoxLayout(file);
    auto* fileLine = new QLabel(QStringLiteral("ZEFOstandard"));
    SetControlId(fileLine, kFileLine);
    fileLine->setMinimumWidth(300);
    fileRow->addWidget(fileLine, 1);
    AddCsevButton(fileRow, kSave, "Save");
    AddCsevButton(fileRow, kView, "View");
    layout->addWidget(file);

    auto* statistics = new QGroupBox(QStringLiteral("Statistics of the initial set"));
    QGridLayout* statGrid = CsevStatisticsGrid(kCount, kSum, "Number of initial excitied nuclei =");
    statistics->setLayout(statGrid);
    auto* plots = new QHBoxLayout;
    AddCsevButton(plots, kPlotCrossSections, "2D-Plot of initial CS of excited nuclei");
    AddCsevButton(plots, kPlotExcitation, "2D-Plot of excitation energiy");
    statGrid->addLayout(plots, 2, 0, 1, 2);
    layout->addWidget(statistics);

    auto* makeDefault = new QCheckBox(QStringLiteral("Make default"));
    SetControlId(makeDefault, kMakeDefault);
    layout->addWidget(makeDefault);
    AddCalculateQuitRow(layout, kCalculate, "Calculate ", kQuit);

    CommandTable& table = addCommandTable();
    table.on(kSave, this, &TPickupDlg::CmSaveFile);
    table.on(kView, this, &TPickupDlg::CmViewFile);
    table.on(kPlotCrossSections, this, &TPickupDlg::CmPlotCrossSections);
    table.on(kPlotExcitation, this, &TPickupDlg::CmPlotExcitation);
    for (int i = 0; i < 3; ++i)
        table.on(kModeProton + i, this, &TPickupDlg::EvModeChanged);
    table.on(kGeometric, this, &TPickupDlg::EvCrossSectionModeChanged);
    table.on(kManual, this, &TPickupDlg::EvCrossSectionModeChanged);
    for (int i = 0; i < PickupModel::kCells; ++i)
        table.onNotify(kEabrasion + i, EN_CHANGE, [this, i] { EvCellChanged(i); });

    // The target-side abrasion model of the reaction in force when the dialog opens.
    if (m_services.reaction) {
        const PickupReaction reaction = m_services.reaction();
        if (reaction.projectile && reaction.target)
            m_model.PrepareTargetSide(m_services.fireballParameters, m_options.CurrentDistributionPoints,
                                      *reaction.projectile, *reaction.target);
    }
    m_files = CsevFileDialogData(m_services.crossSectionsFolder);
}

void TPickupDlg::SetupWindow()
{
    m_ready = false;
    SetChecked(this, kMakeDefault, false);
    for (int i = 0; i < PickupModel::kCells; ++i) {
        setNumericCell(kEabrasion + i, kPickupCellFilter, false);
        SetCellText(this, kEabrasion + i, FormatNumber("%.4g", m_model.CellValue(i)));
    }
    const int mode = m_model.Mode();
    if (mode >= 1 && mode <= 3)
        SetChecked(this, kModeProton + mode - 1, true);
    const int cs = m_model.CrossSectionMode();
    if (cs == 0 || cs == 1)
        SetChecked(this, kGeometric + cs, true);
    // The geometric cross sections are reached only through an option file.
    control(kGeometric)->setEnabled(false);
    m_ready = true;
    EvCrossSectionModeChanged();
}

void TPickupDlg::EvCellChanged(int index)
{
    if (!m_ready)
        return;
    m_model.SetCellText(index, CellText(this, kEabrasion + index));
    UpdateControls();
}

void TPickupDlg::EvModeChanged()
{
    if (!m_ready)
        return;
    for (int i = 0; i < 3; ++i)
        if (IsChecked(this, kModeProton + i))
            m_model.SetMode(i + 1);
    UpdateControls();
}

void TPickupDlg::EvCrossSectionModeChanged()
{
    if (!m_ready)
        return;
    if (IsChecked(this, kGeometric))
        m_model.SetCrossSectionMode(0);
    else if (IsChecked(this, kManual))
        m_model.SetCrossSectionMode(1);
    const bool manual = m_model.CrossSectionMode() == 1;
    control(kManualTotal)->setEnabled(manual);
    control(kManualLabel)->setEnabled(manual);
    UpdateControls();
}

void TPickupDlg::UpdateControls()
{
    if (!m_ready)
        return;
    for (const int id : {kView, kPlotCrossSections, kPlotExcitation})
        control(id)->setEnabled(m_model.ViewEnabled());
    control(kCalculate)->setEnabled(m_model.CalculateEnabled());
    control(kSave)->setEnabled(m_model.SaveEnabled());
    SetCellText(this, kCount, StringPrintf("%d", m_model.Statistics().count));
    SetCellText(this, kSum, FormatNumber("%.4g", m_model.Statistics().sum));
    SetCellText(this, kFileLine, m_model.FileLine());
}

bool TPickupDlg::hasReaction(const PickupReaction& reaction)
{
    if (reaction.projectile && reaction.target)
        return true;
    MessageBox(kAttentionCaption, "The pick-up channels need a primary beam and a target.", MB_ICONINFORMATION);
    return false;
}

void TPickupDlg::CmOk() { CmCalculate(); }

void TPickupDlg::CmCalculate()
{
    const PickupReaction reaction = m_services.reaction ? m_services.reaction() : PickupReaction{};
    if (!hasReaction(reaction))
        return;
    // The geometric mode reads the target side of the reaction in force.
    if (m_model.CrossSectionMode() == 0)
        m_model.PrepareTargetSide(m_services.fireballParameters, m_options.CurrentDistributionPoints,
                                  *reaction.projectile, *reaction.target);
    m_model.Calculate(reaction);
    UpdateControls();
}

void TPickupDlg::CmCancel()
{
    if (IsChecked(this, kMakeDefault))
        MarkOptionGroupChanged(m_options, kOptionGroup);
    Dialog::CmCancel();
}

void TPickupDlg::CmSaveFile()
{
    if (m_model.FileSet())
        SplitFileNameAndFolder(m_services.crossSectionsFolder, m_model.AbsoluteFileName(), m_files);
    const std::optional<ChosenFile> chosen = SaveFileDialog(this, "Save the initial set (CSEV)", m_files);
    if (!chosen) {
        m_model.SaveCancelled();
        UpdateControls();
        return;
    }
    const PickupReaction reaction = m_services.reaction ? m_services.reaction() : PickupReaction{};
    if (!hasReaction(reaction))
        return;
    // Written whole or not at all; a failed save keeps the current name and an earlier file.
    std::string error;
    if (!m_model.Save(chosen->path, reaction, &error))
        MessageBox(chosen->path, "error: open file", MB_ICONSTOP);
    UpdateControls();
}

void TPickupDlg::CmViewFile()
{
    if (m_services.view)
        m_services.view(m_model.AbsoluteFileName());
}

void TPickupDlg::CmPlotCrossSections()
{
    if (m_services.plot)
        m_services.plot(m_model.AbsoluteFileName(), 1);
}

void TPickupDlg::CmPlotExcitation()
{
    if (m_services.plot)
        m_services.plot(m_model.AbsoluteFileName(), 2);
}

} // namespace zefo
