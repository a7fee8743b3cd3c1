#include "selection/ui/TDBDlg.h"

#include "nucdata/Creglage.h"
#include "nucdata/NuclearData.h"
#include "nucdata/isotope_database.h"
#include "nucdata/s_mass.h"
#include "options/s_paths.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "selection/IsotopeTableRecord.h"
#include "selection/ui/TDBcalculDlg.h"
#include "selection/ui/TDatabaseAboutDlg.h"
#include "selection/ui/database_dialog_controls.h"
#include "views/ui/TMyButton.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace zefo {

namespace {

using M = IsotopeDatabaseModel;

// The edit cells: greyed while disabled, light blue-grey while read-only.
const char* const kDatabaseCellStyle =
    "QLineEdit:disabled { color: rgb(110, 110, 110); background: rgb(215, 215, 215); }"
    "QLineEdit[readOnly=\"true\"] { background: rgb(232, 236, 240); }";

constexpr const char* kEditFilter = "0-9> <=.@#$%^&*[]A-Za-z+-";

// Rows of the value grid: name, value cell and its character filter (the errors take "0-9*.").
struct ValueRow {
    const char* name;
    int id;
    const char* filter;
};
constexpr ValueRow kRows[] = {
    {"Mass excess", M::kMassExcess, "0-9*.-"}, {"Binding energy", M::kBinding, "0-9*."},
    {"Q beta-", M::kBetaMinus, "0-9*.-"},      {"Q beta+ (EC)", M::kBetaPlus, "0-9*.-"},
    {"S2n", M::kS2n, "0-9*.-"},                {"S2p", M::kS2p, "0-9*.-"},
    {"Q alpha", M::kQAlpha, "0-9*.-"},         {"S1n", M::kS1n, "0-9*.-"},
    {"S1p", M::kS1p, "0-9*.-"},
};

QLineEdit* edit(QWidget* parent, int id, const char* filter, int maxLength = 14)
{
    auto* cell = new QLineEdit(parent);
    SetControlId(cell, id);
    SetCellFilter(cell, filter);
    cell->setMaxLength(maxLength);
    cell->setFixedWidth(112);
    return cell;
}

} // namespace

TDBDlg::TDBDlg(QWidget* parent, NuclearData& data, const s_paths& paths, Creglage& current, int resourceId)
    : DatabaseDlg(parent, resourceId, data, paths, current, "TDBDlg", "Databases", kDatabaseCellStyle),
      m_model(data, current)
{
    QVBoxLayout* layout = pageLayout();
    auto* source = new QComboBox(this);
    SetControlId(source, M::kSource);
    source->setMinimumWidth(360);
    layout->addWidget(source);

    // The nucleus: A, symbol, Z, N, its name and status, the table key and the record number.
    auto* nucleus = new QGridLayout;
    int column = addIdentityCells(*nucleus);
    nucleus->addWidget(DatabaseCellLabel(this, M::kElementName, 100), 0, column++);
    nucleus->addWidget(new QLabel(QStringLiteral("Database Index"), this), 1, 0, 1, 3);
    nucleus->addWidget(DatabaseCellLabel(this, M::kKey, 60), 1, 3, 1, 2);
    nucleus->addWidget(new QLabel(QStringLiteral("Record"), this), 1, 5);
    nucleus->addWidget(DatabaseCellLabel(this, M::kRecordNumber, 60), 1, 6);
    nucleus->addWidget(DatabaseCellLabel(this, M::kStatus, 150), 2, 0, 1, 7);
    layout->addLayout(nucleus);

    auto* moves = moveButtons(64);
    moves->addWidget(DatabaseGlyphButton(this, M::CM_DISCOVERY, "Discovery", 80));
    moves->addStretch();
    layout->addLayout(moves);

    auto* note = DatabaseCellLabel(this, M::kNote, 300);
    note->setProperty("cell", false);
    note->setWordWrap(true);
    layout->addWidget(note);

    // Half-life (or abundance, or a private text) with its unit and error.
    auto* halfLife = new QHBoxLayout;
    auto* halfLifeLabel = new QLabel(this);
    SetControlId(halfLifeLabel, M::kHalfLifeLabel);
    halfLife->addWidget(halfLifeLabel);
    halfLife->addWidget(edit(this, M::kHalfLife, kEditFilter, 50));
    auto* unit = new QComboBox(this);
    SetControlId(unit, M::kUnit);
    for (int i = 0; i < kHalfLifeUnitCount; ++i)
        unit->addItem(QString::fromLatin1(HalfLifeUnitTable[i].name));
    halfLife->addWidget(unit);
    auto* errorLabel = new QLabel(this);
    SetControlId(errorLabel, M::kHalfLifeErrorLabel);
    halfLife->addWidget(errorLabel);
    halfLife->addWidget(edit(this, M::kHalfLifeError, kEditFilter, 50));
    halfLife->addStretch();
    layout->addLayout(halfLife);

    // Energies (MeV) with their errors.
    auto* values = new QGridLayout;
    values->addWidget(new QLabel(QStringLiteral("MeV"), this), 0, 0);
    values->addWidget(new QLabel(QStringLiteral("value"), this), 0, 1);
    values->addWidget(new QLabel(QStringLiteral("error"), this), 0, 2);
    int row = 1;
    for (const ValueRow& r : kRows) {
        values->addWidget(new QLabel(QString::fromLatin1(r.name), this), row, 0);
        values->addWidget(edit(this, r.id, r.filter), row, 1);
        values->addWidget(edit(this, r.id - M::kErrorOffset, "0-9*."), row, 2);
        ++row;
    }
    // Calculated half-lives (s).
    const std::pair<const char*, int> halfLives[] = {{"T1/2 (database), s", M::kCalcTotal},
                                                     {"beta decay, s", M::kCalcBeta},
                                                     {"alpha decay, s", M::kCalcAlpha},
                                                     {"proton emission, s", M::kCalcProton}};
    int halfLifeRow = 1;
    for (const auto& [caption, id] : halfLives) {
        values->addWidget(new QLabel(QString::fromLatin1(caption), this), halfLifeRow, 4);
        values->addWidget(DatabaseCellLabel(this, id, 90), halfLifeRow, 5);
        ++halfLifeRow;
    }
    values->setColumnMinimumWidth(3, 16);
    layout->addLayout(values);

    auto* buttons = recordButtons(64);
    buttons->addWidget(DatabaseGlyphButton(this, M::CM_CALCULATIONS, "calculations", 90));
    buttons->addStretch();
    buttons->addWidget(DatabasePushButton(this, M::CM_HELP, "Help"));
    buttons->addWidget(DatabaseGlyphButton(this, M::CM_QUIT, "Quit", 64));
    layout->addLayout(buttons);

    addCommandTable()
        .on(M::CM_STRUCTURE, this, &TDBDlg::CmShowStructure)
        .on(M::CM_DELETE, this, &TDBDlg::CmDeleteRecord)
        .on(M::CM_CALCULATIONS, this, &TDBDlg::CmCalculations)
        .on(M::CM_DISCOVERY, this, &TDBDlg::CmDiscovery)
        .on(M::CM_HELP, this, &TDBDlg::CmHelp);
}

TDBDlg::~TDBDlg() = default;

void TDBDlg::SetupWindow()
{
    if (auto* unit = control<QComboBox>(M::kUnit)) {
        const QSignalBlocker block(unit);
        unit->setCurrentIndex(1);
    }
    if (auto* source = control<QComboBox>(M::kSource)) {
        const QSignalBlocker block(source);
        source->clear();
        for (const std::string& item : m_model.SourceItems())
            source->addItem(QString::fromStdString(item));
    }
    m_model.Setup(m_data.mass ? m_data.mass->GetTableIndex() : IsotopeDatabaseModel::kDatabaseView);
    apply();
}

void TDBDlg::apply()
{
    DatabaseDlg::apply();
    if (auto* unit = control<QComboBox>(M::kUnit)) {
        const QSignalBlocker block(unit);
        unit->setCurrentIndex(m_model.unit());
    }
    if (auto* source = control<QComboBox>(M::kSource)) {
        const QSignalBlocker block(source);
        source->setCurrentIndex(m_model.view());
    }
}

void TDBDlg::cellEdited(int id, const std::string& text)
{
    run([&] { m_model.SetCellText(id, text); });
}

bool TDBDlg::mayLeaveRecord() { return m_model.AskSaveUserValue() != IDCANCEL; }

bool TDBDlg::EvCommand(int id, int notify)
{
    if (notify == CBN_SELCHANGE && (id == M::kUnit || id == M::kSource)) {
        const int index = control<QComboBox>(id)->currentIndex();
        run([&] {
            if (id == M::kUnit)
                m_model.UnitChanged(index);
            else
                m_model.SourceChanged(index);
        });
        return true;
    }
    return DatabaseDlg::EvCommand(id, notify);
}

void TDBDlg::CmDeleteRecord()
{
    const DatabaseWaitNote wait(this);
    run([this] { m_model.DeleteRecord(); });
}

void TDBDlg::CmDiscovery()
{
    m_current.AssignFullyStripped(m_model.nucleus());
    SendToMainWindow(kCmDiscoveryDocument);
}

void TDBDlg::CmShowStructure()
{
    if (!m_data.isotopeTable)
        return;
    showFieldList(WriteIsotopeFieldList(*m_data.isotopeTable, m_paths.userFolder));
}

void TDBDlg::CmCalculations()
{
    const std::string userFile = m_data.mass ? m_data.mass->path() : std::string();
    const int formula = m_data.mass ? m_data.mass->GetFormulaIndex() : 0;
    (new TDBcalculDlg(this, m_model.nucleus(), userFile, formula, m_paths.programFolder))->Create();
}

void TDBDlg::CmHelp() { TDatabaseAboutDlg(this).Execute(); }

void TDBDlg::CmCancel()
{
    if (!mayLeaveRecord()) {
        apply();
        return;
    }
    CloseWindow(IDCANCEL);
}

} // namespace zefo
