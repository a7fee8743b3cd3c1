#include "dialogs/plotoptions/ui/TPlotCS2DB_Dlg.h"

#include "base/file_support.h"
#include "base/text_lines.h"
#include "dialogs/plotoptions/ui/plot_type_controls.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/s_mass.h"
#include "options/Options.h"
#include "options/plot_chain_records.h"
#include "options/plot_type_memory.h"
#include "platform/user_hooks.h"
#include "resultplots/decay_half_life_chains.h"
#include "resultplots/half_life_chart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace zefo {

namespace {

constexpr const char* kAllMethods = "All methods";

constexpr std::array<const char*, 20> kDecayModes{
    "All modes",          "Doesn't exist!",        "Stable",
    "Beta+ decay",        "Beta- decay",           "Beta+ and Beta- decay",
    "Alpha decay",        "Alpha and Beta+ decay", "Alpha and Beta- decay",
    "Proton decay",       "Proton and Beta+ decay", "Proton and Alpha decay",
    "Spontaneous fission", "SF and Beta+ decay",   "SF and Beta- decay",
    "SF and Alpha decay", "Unbound",               "Unknown",
    "Beta- and Beta-n decay", "Beta+ and Beta+p decay"};

std::string userBin(const s_paths& paths) { return paths.userFolder + "bin"; }

std::string inUserBin(const s_paths& paths, std::string name)
{
    MakeFullPath(name, userBin(paths));
    return name;
}

// Adds or removes "All methods" at the end of the list; a removed selected entry gives way to the one
// before it.
void keepAllMethods(QComboBox* list, bool belongs)
{
    const int at = list->findText(QString::fromLatin1(kAllMethods));
    if (belongs && at < 0) {
        list->addItem(QString::fromLatin1(kAllMethods));
    } else if (!belongs && at >= 0) {
        const bool selected = list->currentIndex() == at;
        list->removeItem(at);
        if (selected)
            list->setCurrentIndex(std::max(0, at - 1));
    }
}

} // namespace

std::vector<std::string> TPlotCS2DB_Dlg::DataSetEntries(const std::string& massExcessFile, int kind, bool second)
{
    std::vector<std::string> entries;
    switch (kind) {
    case 0:
        entries.push_back(std::string("Database: ") + kMassTableNames[0]);
        entries.push_back(std::string("Database: ") + kMassTableNames[1] + " (" +
                          StripPathAndExtension(massExcessFile, 0) + ")");
        for (const char* name : kMassFormulaNames)
            entries.push_back(std::string("Calculation: ") + name);
        break;
    case 1:
        for (int m = 0; m < 7; ++m)
            entries.push_back(FissionBarrierModelName(m));
        break;
    case 2:
        for (const char* name : second ? kCompiledHalfLifeLabels : kPartialHalfLifeLabels)
            entries.emplace_back(name);
        break;
    default:
        entries = DecayHalfLifeModels(kind == 3 ? DecayHalfLifeFamily::Alpha : DecayHalfLifeFamily::SpontaneousFission);
        break;
    }
    return entries;
}

TPlotCS2DB_Dlg::TPlotCS2DB_Dlg(QWidget* parent, const PlotTypeSetup& setup, const PlotTypeRecords& records,
                               s_paths& paths, int kind, int resource, OpenFile openFile)
    : TPlotCS2Dlg(parent, setup, records, resource),
      m_pathsRecord(paths),
      m_paths(paths),
      m_kind(std::clamp(kind, 0, 4)),
      m_openFile(std::move(openFile))
{
    auto* sets = RadioGroupBox(kDataSetGroup, QStringLiteral("Select a data set to plot"),
                               {{kOneDataSet, "plot one data set"}, {kDifference, "difference between\ndata sets"}});
    for (const int id : {kFirstList, kSecondList}) {
        auto* list = WithId(new QComboBox, id);
        list->setMinimumContentsLength(36);
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        sets->layout()->addWidget(list);
    }
    m_rightColumn->addWidget(sets);
    m_rightColumn->addWidget(WithId(new QCheckBox, kExtrapolated));
    auto* filter = WithId(new QComboBox, kDecayFilter);
    for (const char* mode : kDecayModes)
        filter->addItem(QString::fromLatin1(mode));
    m_rightColumn->addWidget(filter);
    auto* source = RadioGroupBox(kSourceGroup, QStringLiteral("2D: Color scale board based on"),
                                 {{kInternalSource, "internal values or calculations"},
                                  {kOutsideSource, "outside ISO and ISOLIST files"}});
    auto* files = new QGridLayout;
    files->addWidget(WithId(new QLabel(QStringLiteral("ISO file")), kIsoLabel), 0, 0);
    files->addWidget(WithId(new QPushButton(QStringLiteral("ISO_file")), kIsoFile), 0, 1);
    files->addWidget(WithId(new QLabel(QStringLiteral("ISOLIST file")), kIsolistLabel), 1, 0);
    files->addWidget(WithId(new QPushButton(QStringLiteral("isolist")), kIsolistFile), 1, 1);
    qobject_cast<QVBoxLayout*>(source->layout())->addLayout(files);
    m_rightColumn->addWidget(source);
    m_rightColumn->addStretch();

    CommandTable& table = addCommandTable();
    for (const int id : {kOneDataSet, kDifference})
        table.on(id, [this] {
            if (ready())
                DataSetModeChanged();
        });
    for (const int id : {kInternalSource, kOutsideSource})
        table.on(id, [this] {
            if (ready())
                SourceChanged();
        });
    table.on(kIsoFile, this, &TPlotCS2DB_Dlg::ChooseIsoFile).on(kIsolistFile, this, &TPlotCS2DB_Dlg::ChooseIsolistFile);
}

TPlotCS2DB_Dlg::~TPlotCS2DB_Dlg() = default;

bool TPlotCS2DB_Dlg::difference() const { return !IsChecked(this, kOneDataSet); }

void TPlotCS2DB_Dlg::SetupWindow()
{
    TPlotCS2Dlg::SetupWindow();
    setReady(false);
    const PlotTypeDialogMemory& memory = m_remembered;
    const std::size_t k = static_cast<std::size_t>(m_kind);
    if (m_kind == 2) {
        SetCellText(this, kOneDataSet, "Exper,Beta,Alpha,Proton");
        SetCellText(this, kDifference, "Exper. or compilation set:\nmin(Beta,Alpha,Proton)");
    }
    SetCellText(this, kExtrapolated,
                m_kind == 0   ? "Show extrapolated values based on selected LDM for missing data in databases"
                : m_kind == 1 ? "Empty"
                              : "Include \"unbound\" isotopes");
    CheckRadioInRun(this, kInternalSource, 2, memory.colourSource == 1 ? 1 : 0);
    for (const int id : {kFirstList, kSecondList}) {
        auto* list = control<QComboBox>(id);
        list->clear();
        for (const std::string& entry : DataSetEntries(m_paths.massExcessFile, m_kind, id == kSecondList))
            list->addItem(QString::fromStdString(entry));
        list->addItem(QString::fromLatin1(kAllMethods));
        list->setCurrentIndex(std::min(id == kFirstList ? memory.dataSetFirst[k] : memory.dataSetSecond[k],
                                       list->count() - 1));
    }
    CheckRadioInRun(this, kOneDataSet, 2, memory.dataSetDifference[k] == 1 ? 1 : 0);
    if (m_range[kCheckWord] == -777)
        ShowControl(this, kExtrapolated, false);
    else
        SetChecked(this, kExtrapolated, memory.dataSetCheck[k] == 1);
    control<QComboBox>(kDecayFilter)->setCurrentIndex(std::clamp(memory.dataSetDecayFilter[k], 0, 19));
    const s_paths& paths = m_paths;
    SetCellText(this, kIsoFile, StripPathAndExtension(paths.isotopeStatusFile, 0));
    SetCellText(this, kIsolistFile, StripPathAndExtension(paths.decayModeListFile, 0));
    setReady(true);
    DataSetModeChanged();
    SourceChanged();
}

void TPlotCS2DB_Dlg::DataSetModeChanged()
{
    const int mode = difference() ? 1 : 0;
    m_remembered.dataSetDifference[static_cast<std::size_t>(m_kind)] = mode;
    m_range[kDifferenceWord] = mode;
    ShowControl(this, kSecondList, mode == 1);
    if (m_kind == 2)
        ShowControl(this, kFirstList, mode == 0);
    UpdateAllMethodsEntries();
}

void TPlotCS2DB_Dlg::UpdateAllMethodsEntries()
{
    auto* first = control<QComboBox>(kFirstList);
    auto* second = control<QComboBox>(kSecondList);
    if (!first || !second || first->count() == 0)
        return;   // not filled yet
    // "All methods" draws one curve per data set: one chain, as curves.
    const bool oneChain = !twoDimensional() && lowerLimit() >= upperLimit();
    keepAllMethods(first, oneChain && !difference());
    if (m_kind == 2)
        keepAllMethods(second, oneChain && difference());
}

void TPlotCS2DB_Dlg::SelectionChanged()
{
    TPlotCS2Dlg::SelectionChanged();
    UpdateAllMethodsEntries();
}

void TPlotCS2DB_Dlg::DimensionChanged()
{
    TPlotCS2Dlg::DimensionChanged();
    UpdateAllMethodsEntries();
    UpdateSourceControls();
}

void TPlotCS2DB_Dlg::SourceChanged()
{
    m_remembered.colourSource = IsChecked(this, kInternalSource) ? 0 : 1;
    UpdateSourceControls();
}

void TPlotCS2DB_Dlg::UpdateSourceControls()
{
    const bool map = twoDimensional();
    const bool outside = map && m_remembered.colourSource == 1;
    EnableControl(this, kInternalSource, map);
    EnableControl(this, kOutsideSource, map);
    ShowControl(this, kIsoFile, outside);
    ShowControl(this, kIsolistFile, outside);
    EnableControl(this, kIsoLabel, outside);
    EnableControl(this, kIsolistLabel, outside);
}

void TPlotCS2DB_Dlg::chooseFile(std::string& name, const char* filter, const char* extension, int button)
{
    const std::string folder = userBin(m_paths);
    FileDialogData data;
    SplitFileNameAndFolder(folder, inUserBin(m_paths, name), data);
    data.filter = filter;
    data.defaultExt = extension;
    if (!m_openFile)
        return;
    if (auto chosen = m_openFile(this, data)) {
        name = *chosen;
        RemovePathPrefix(name, folder);
        SetCellText(this, button, StripPathAndExtension(name, 0));
    }
}

void TPlotCS2DB_Dlg::ChooseIsoFile()
{
    chooseFile(m_paths.isotopeStatusFile, "Table of Nuclides (*.iso)|*.iso|", "iso", kIsoFile);
}

void TPlotCS2DB_Dlg::ChooseIsolistFile()
{
    chooseFile(m_paths.decayModeListFile,
               "Description for Table of Nuclides (*.isolist)|*.isolist|", "isolist", kIsolistFile);
}

void TPlotCS2DB_Dlg::Ok()
{
    if (lowerLimit() > upperLimit()) {
        MessageBox("Error!", "Upper Limit < Lower Limit", MB_ICONSTOP);
        return;
    }
    PlotTypeDialogMemory& memory = m_remembered;
    if (twoDimensional() && memory.colourSource == 1) {
        const std::string iso = inUserBin(m_paths, m_paths.isotopeStatusFile);
        if (ReadIsotopeStatusFile(iso) < 0) {
            MessageBox(iso, "Can't open ISO-file!", MB_ICONSTOP);
            return;
        }
        const std::string isolist = inUserBin(m_paths, m_paths.decayModeListFile);
        if (!OpenTextFile(isolist)) {
            MessageBox(isolist, "Can't open ISOLIST-file!", MB_ICONSTOP);
            return;
        }
    }
    const std::size_t k = static_cast<std::size_t>(m_kind);
    m_range[kFirstWord] = memory.dataSetFirst[k] = control<QComboBox>(kFirstList)->currentIndex();
    m_range[kSecondWord] = memory.dataSetSecond[k] = control<QComboBox>(kSecondList)->currentIndex();
    m_range[kFilterWord] = memory.dataSetDecayFilter[k] = control<QComboBox>(kDecayFilter)->currentIndex();
    m_range[kSourceWord] = memory.colourSource;
    if (m_range[kCheckWord] != -777)
        m_range[kCheckWord] = memory.dataSetCheck[k] = IsChecked(this, kExtrapolated) ? 1 : 0;
    TPlotCS2Dlg::Ok();
}

void TPlotCS2DB_Dlg::WriteRecords()
{
    TPlotCS2Dlg::WriteRecords();
    m_pathsRecord.isotopeStatusFile = m_paths.isotopeStatusFile;
    m_pathsRecord.decayModeListFile = m_paths.decayModeListFile;
}

} // namespace zefo
