#include "dialogs/plotoptions/ui/TFusionPlotDlg.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "dialogs/plotoptions/ui/plot_type_controls.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "options/Options.h"
#include "options/plot_chain_records.h"
#include "options/plot_type_memory.h"
#include "platform/ui/file_dialogs.h"
#include "platform/user_hooks.h"
#include "reactions/evaporation/decay_widths.h"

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
#include <array>
#include <cctype>
#include <filesystem>

namespace zefo {

namespace {

constexpr std::array<int, 7> kPointCounts{16, 32, 64, 128, 256, 512, 1024};

struct EnergyQuantity {
    const char* radio;
    const char* label;
};
constexpr std::array<EnergyQuantity, 5> kQuantities{{
    {"Beam energy (Lab)", "Beam energy, MeV/u"},
    {"Beam energy (Lab)", "Beam energy, MeV"},
    {"Center of mass energy", "Center of mass energy"},
    {"Excitation energy", "Excitation energy"},
    {"Compound recoil energy", "Compound recoil energy"},
}};

// Enabled only for "Energy dependence" / only for "Fixed energy from reaction".
constexpr int kEnergyControls[] = {7282, 7283, 7280, 7284, 7198, 7199, 7189, 17194, 18220, 18221,
                                   18210, 18211, 18212, 18213, 18214, 18224, 18225};
constexpr int kChainControls[] = {7150, 7157, 7053, 7054, 7055, 7056, 7057, 7058, 7059, 7060, 7061,
                                  7141, 7142, 7143, 7144, 7145, 7151, 7158, 7191, 7192, 7193, 3662, 3661};

std::string crossSectionsFolder(const Options& options)
{
    return (std::filesystem::path(options.paths.userFolder) / "CrossSections").string() + "/";
}

// The name as one file of the CrossSections folder: a formula text may hold "/", blanks or brackets, which
// would point into missing folders or trouble the file system. ASCII letters, digits, '_', '-' and '.' stay;
// every other character (a whole UTF-8 sequence counting as one) becomes '_'.
std::string fileSafe(const std::string& text)
{
    std::string safe;
    safe.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) == 0x80)
            continue;   // continuation byte of a character already replaced
        const bool kept = (byte < 0x80 && std::isalnum(byte)) || c == '_' || c == '-' || c == '.';
        safe += kept ? c : '_';
    }
    return safe;
}

} // namespace

std::string TFusionPlotDlg::ExcitationFileName(const std::string& beam, int targetA, const std::string& targetFormula,
                                               bool fusionFission, const std::string& residue)
{
    const std::string stem =
        beam + "_" + std::to_string(targetA) + targetFormula + "_" + (fusionFission ? "FF" : "FR") + "_" + residue;
    return fileSafe(stem) + ".zexf";
}

TFusionPlotDlg::TFusionPlotDlg(QWidget* parent, const PlotTypeSetup& setup, const PlotTypeRecords& records,
                               const FusionPlotRecords& fusion, int resource, Services services)
    : TPlotCSnewDlg(parent, setup, records, 1, resource),
      m_fusionRecords(fusion),
      m_residue(fusion.residue),
      m_fusionPlot(fusion.settings),
      m_pointCount(fusion.pointCount),
      m_services(std::move(services))
{
    PlotTypeDialogMemory& memory = m_remembered;
    m_range[kOneBarnWord] = memory.oneBarn;
    if (m_range[kEnergyDependenceWord] == 1)
        memory.energyDependence = 1;
    if (m_range[kResidualWord] == 1)
        memory.residualFunction = 1;

    auto* box = new QGroupBox(QStringLiteral("Plot : Energy dependence"));
    auto* grid = new QGridLayout(box);
    grid->addWidget(RadioGroupBox(kPlotModeGroup, QStringLiteral("Plot type"),
                                  {{kEnergyDependence, "Energy dependence"}, {kFixedEnergy, "Fixed energy from reaction"}}),
                    0, 0);
    grid->addWidget(RadioGroupBox(kResidualGroup, QStringLiteral("Residual excitation function"),
                                  {{kResidualYes, "Yes"}, {kResidualNo, "No (faster)"}}),
                    0, 1);
    grid->addWidget(WithId(new QPushButton, kResidue), 1, 0);
    auto* points = WithId(new QComboBox, kPoints);
    for (const int n : kPointCounts)
        points->addItem(QString::number(n));
    grid->addWidget(points, 1, 1);
    auto* functionOf = RadioGroupBox(kFunctionGroup, QStringLiteral("Function of"), {});
    for (int i = 0; i < 5; ++i)
        functionOf->layout()->addWidget(
            WithId(new QRadioButton(QString::fromLatin1(kQuantities[static_cast<std::size_t>(i)].radio)),
                   kFirstEnergyQuantity + i));
    grid->addWidget(functionOf, 2, 0, 2, 1);
    grid->addWidget(WithId(new QLabel, kEnergyLabel), 2, 1);
    auto* range2 = new QHBoxLayout;
    for (const int id : {kLowestEnergy, kHighestEnergy}) {
        auto* edit = WithId(new QLineEdit, id);
        edit->setMaxLength(12);
        SetCellFilter(edit, "0-9.eE+");
        range2->addWidget(edit);
    }
    grid->addLayout(range2, 3, 1);
    grid->addWidget(WithId(new QCheckBox(QStringLiteral(
                               "Suggest for the residue ex.function that Fusion CS always equal to 1 barn")),
                           kOneBarn),
                    4, 0, 1, 2);
    grid->addWidget(WithId(new QCheckBox(QStringLiteral("Show fission && breakup channels")), kShowFissionBreakup),
                    5, 0, 1, 2);
    grid->addWidget(WithId(new QCheckBox(QStringLiteral("Create excitation function file")), kCreateFile), 6, 0);
    grid->addWidget(WithId(new QPushButton(QStringLiteral("file")), kFile), 6, 1);
    grid->addWidget(WithId(new QPushButton(QStringLiteral("Fusion\ncalculator")), kFusionCalculator), 7, 1);
    m_rightColumn->addWidget(box);

    CommandTable& table = addCommandTable();
    const auto whenReady = [this](void (TFusionPlotDlg::*handler)()) {
        return [this, handler] {
            if (ready())
                (this->*handler)();
        };
    };
    table.on(kEnergyDependence, whenReady(&TFusionPlotDlg::PlotModeChanged))
        .on(kFixedEnergy, whenReady(&TFusionPlotDlg::PlotModeChanged))
        .on(kResidualYes, whenReady(&TFusionPlotDlg::ResidualChanged))
        .on(kResidualNo, whenReady(&TFusionPlotDlg::ResidualChanged))
        .on(kCreateFile, whenReady(&TFusionPlotDlg::FileChoiceChanged))
        .on(kResidue, this, &TFusionPlotDlg::ChooseResidue)
        .on(kFusionCalculator, this, &TFusionPlotDlg::OpenFusionCalculator)
        .on(kFile, this, &TFusionPlotDlg::ChooseFile);
    for (int i = 0; i < 5; ++i)
        table.on(kFirstEnergyQuantity + i, whenReady(&TFusionPlotDlg::EnergyQuantityChanged));
}

TFusionPlotDlg::~TFusionPlotDlg() = default;

bool TFusionPlotDlg::energyDependence() const { return IsChecked(this, kEnergyDependence); }
bool TFusionPlotDlg::fusionFission() const { return resourceId() == 18830; }

// The evaporation settings leave the fission and break-up channels out while both their switches are off;
// the excitation functions then have no such curves to show.
bool TFusionPlotDlg::fissionBreakupOffered() const
{
    const short* channels = m_setup.options.values.EvaporationChannelSwitches;
    return std::max(channels[kChannelFission], channels[kChannelBreakup]) >= 1;
}

void TFusionPlotDlg::SetupWindow()
{
    TPlotCSnewDlg::SetupWindow();
    setReady(false);
    const PlotTypeDialogMemory& memory = m_remembered;
    // The first count not below the current number of points; above 1024 the largest.
    auto* points = control<QComboBox>(kPoints);
    int entry = static_cast<int>(kPointCounts.size()) - 1;
    for (std::size_t i = 0; i < kPointCounts.size(); ++i)
        if (kPointCounts[i] >= m_pointCount) {
            entry = static_cast<int>(i);
            break;
        }
    points->setCurrentIndex(entry);
    CheckRadioInRun(this, kEnergyDependence, 2, memory.energyDependence == 1 ? 0 : 1);
    CheckRadioInRun(this, kResidualYes, 2, memory.residualFunction == 1 ? 0 : 1);
    SetChecked(this, kOneBarn, m_range[kOneBarnWord] == 1);
    SetCellText(this, kLowestEnergy, FormatNumber("%.2f", m_energies[0]));
    SetCellText(this, kHighestEnergy, FormatNumber("%.2f", m_energies[1]));
    if (!fissionBreakupOffered())
        m_fusionPlot.showFissionBreakup = false;
    SetChecked(this, kShowFissionBreakup, m_fusionPlot.showFissionBreakup);
    SetChecked(this, kCreateFile, false);
    CheckRadioInRun(this, kFirstEnergyQuantity, 5, 2);
    MakeFileName();
    setReady(true);
    PlotModeChanged();
    EnergyQuantityChanged();
    FileChoiceChanged();
    UpdateLimitLabels();
}

void TFusionPlotDlg::PlotModeChanged()
{
    const bool fixed = IsChecked(this, kFixedEnergy);
    for (const int id : kEnergyControls)
        EnableControl(this, id, !fixed);
    for (const int id : kChainControls)
        EnableControl(this, id, fixed);
    if (!fissionBreakupOffered())
        EnableControl(this, kShowFissionBreakup, false);
    if (fusionFission()) {
        ShowControl(this, 7390, fixed);
        ShowControl(this, 7391, fixed);
        ShowControl(this, 7392, fixed);
    }
    ResidualChanged();
    if (fixed) {
        // Back to the chains: their own rules for the filter and the dimension hold again.
        SelectionChanged();
        PlotTypeChanged();
    }
}

void TFusionPlotDlg::ResidualChanged()
{
    const bool residue = IsChecked(this, kResidualYes) && energyDependence();
    for (const int id : {kResidue, kOneBarn, kCreateFile})
        EnableControl(this, id, residue);
    FileChoiceChanged();
}

void TFusionPlotDlg::FileChoiceChanged()
{
    const bool file = IsChecked(this, kResidualYes) && energyDependence() && IsChecked(this, kCreateFile);
    m_range[kFileWord] = file ? 1 : 0;
    EnableControl(this, kFile, file);
}

void TFusionPlotDlg::EnergyQuantityChanged()
{
    const int quantity = std::max(0, CheckedRadioInRun(this, kFirstEnergyQuantity, 5));
    m_range[kQuantityWord] = quantity;
    SetCellText(this, kEnergyLabel, kQuantities[static_cast<std::size_t>(quantity)].label);
}

void TFusionPlotDlg::UpdateLimitLabels()
{
    SetCellText(this, kResidue, m_residue.Name());
    TPlotCSnewDlg::UpdateLimitLabels();
    SetCellText(this, kFile, StripPathAndExtension(m_fusionPlot.fileName, 1));
}

void TFusionPlotDlg::MakeFileName()
{
    const LineSetup& setup = m_setup.line;
    const BLOCK_Cible* target = setup.line ? setup.line->TargetBlock() : nullptr;
    if (!setup.projectile || !target)
        return;
    const Compound& material = target->Material();
    m_fusionPlot.fileName =
        ExcitationFileName(setup.projectile->Name(), material.GetElementZ(0) + material.IngredientN(0), material.FormulaText(-1), fusionFission(),
                           m_residue.Name());
}

void TFusionPlotDlg::ChooseResidue()
{
    if (!m_services.chooseResidue || m_services.chooseResidue(this, m_residue) != IDOK)
        return;
    MakeFileName();
    UpdateLimitLabels();
}

void TFusionPlotDlg::ChooseFile()
{
    std::string& name = m_fusionPlot.fileName;
    const std::string folder = crossSectionsFolder(m_setup.options);
    std::string full = name;
    MakeFullPath(full, folder);
    FileDialogData data;
    SplitFileNameAndFolder(folder, full, data);
    data.filter = "Excitation function files (*.zexf)|*.zexf|";
    data.defaultExt = "zexf";   // a name typed without extension ends as the filter shows it
    const auto chosen = m_services.saveAs ? m_services.saveAs(this, data) : std::nullopt;
    if (chosen) {
        name = *chosen;
        RemovePathPrefix(name, folder);
    }
    UpdateLimitLabels();
}

void TFusionPlotDlg::OpenFusionCalculator()
{
    if (m_services.openFusionCalculator)
        m_services.openFusionCalculator(this);
}

void TFusionPlotDlg::Ok()
{
    PlotTypeDialogMemory& memory = m_remembered;
    memory.energyDependence = energyDependence() ? 1 : 0;
    memory.residualFunction = IsChecked(this, kResidualYes) ? 1 : 0;
    m_fusionPlot.showFissionBreakup = IsChecked(this, kShowFissionBreakup);
    m_range[kEnergyDependenceWord] = memory.energyDependence;
    m_range[kResidualWord] = memory.residualFunction && memory.energyDependence ? 1 : 0;
    memory.oneBarn = IsChecked(this, kOneBarn) ? 1 : 0;
    m_range[kOneBarnWord] = memory.oneBarn;
    m_pointCount = kPointCounts[static_cast<std::size_t>(
        std::max(0, control<QComboBox>(kPoints)->currentIndex()))];
    m_energies[0] = CellValue(this, kLowestEnergy);
    m_energies[1] = CellValue(this, kHighestEnergy);
    TPlotCSnewDlg::Ok();
}

void TFusionPlotDlg::WriteRecords()
{
    TPlotCSnewDlg::WriteRecords();
    m_fusionRecords.residue = m_residue;
    m_fusionRecords.settings = m_fusionPlot;
    m_fusionRecords.pointCount = m_pointCount;
}

} // namespace zefo
