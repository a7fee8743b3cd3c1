/*
 * Shows and edits isomer table records through an IsomerDatabaseModel, with DatabaseDlg supplying
 * the shared layout and buttons. The constructor creates cells under the ids the model uses, so
 * edits and results pass between the two by id alone. SetupWindow prepares the model and then
 * draws it with apply, which copies the model's control states to the widgets and has to run again
 * after a change in the model. The model is closed both on Quit and on destruction.
 */
#include "selection/ui/TDIDlg.h"

#include "nucdata/Creglage.h"
#include "nucdata/NuclearData.h"
#include "options/s_paths.h"
#include "platform/DBF.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "selection/IsotopeTableRecord.h"
#include "selection/help_page.h"
#include "selection/isomer_database.h"
#include "selection/ui/database_dialog_controls.h"
#include "views/ui/TMyButton.h"

#include <QApplication>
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

using M = IsomerDatabaseModel;

// The edit cells: grey while read-only.
const char* const kIsomerCellStyle = "QLineEdit[readOnly=\"true\"] { background: rgb(215, 215, 215); }";

// Indexed in step with InitIsomerFieldTable, so both must keep the same order. The array size is
// fixed by kIsomerColumns: one caption too few leaves a null pointer and a blank label, one too
// many does not compile.
constexpr const char* kColumnNames[kIsomerColumns] = {
    "E gamma, keV", "Isomeric ratio, %", "T1/2, mks", "Level energy, keV", "J pi", "I gamma, %",
    "M gamma", "M ratio", "Conversion coeff.", "Data source", "User name",
};

} // namespace

TDIDlg::TDIDlg(QWidget* parent, NuclearData& data, const s_paths& paths, Creglage& current,
               std::function<void()> rebuild, IsomerDatabaseModel::DeleteRecord deleter, int resourceId)
    : DatabaseDlg(parent, resourceId, data, paths, current, "TDIDlg", "Isomer Database", kIsomerCellStyle),
      m_model(data, current, std::move(rebuild), deleter)
{
    QVBoxLayout* layout = pageLayout();

    auto* nucleus = new QGridLayout;
    // The identity cells come from the base class, which returns the next free column; the status
    // cell goes there.
    int column = addIdentityCells(*nucleus);
    nucleus->addWidget(DatabaseCellLabel(this, M::kStatus, 140), 0, column++);
    nucleus->addWidget(new QLabel(QStringLiteral("Database Index"), this), 1, 0, 1, 3);
    nucleus->addWidget(DatabaseCellLabel(this, M::kKey, 90), 1, 3, 1, 3);
    nucleus->addWidget(new QLabel(QStringLiteral("Record"), this), 1, 6);
    nucleus->addWidget(DatabaseCellLabel(this, M::kRecordNumber, 50), 1, 7);
    nucleus->addWidget(new QLabel(QStringLiteral("Current isomeric gamma ray"), this), 2, 0, 1, 5);
    nucleus->addWidget(DatabaseCellLabel(this, M::kIndex, 36), 2, 5);
    nucleus->addWidget(new QLabel(QStringLiteral("Total number of isomer gamma rays"), this), 3, 0, 1, 5);
    nucleus->addWidget(DatabaseCellLabel(this, M::kCount, 36), 3, 5);
    layout->addLayout(nucleus);

    auto* moves = moveButtons(60);
    moves->addStretch();
    layout->addLayout(moves);

    auto* cells = new QGridLayout;
    cells->addWidget(new QLabel(QStringLiteral("value"), this), 0, 1);
    cells->addWidget(new QLabel(QStringLiteral("error"), this), 0, 2);
    const auto& columns = InitIsomerFieldTable();
    // Row 0 holds the headings, so field i goes to grid row i + 1: the half-life, i = 2, is in row
    // 3. Its value and error cells take their ids from the model, which is how cellEdited can pass
    // an edit on with nothing but the id.
    for (int i = 0; i < kIsomerColumns; ++i) {
        const s_isomer_field& c = columns[static_cast<std::size_t>(i)];
        cells->addWidget(new QLabel(QString::fromLatin1(kColumnNames[i]), this), i + 1, 0);
        auto* value = new QLineEdit(this);
        SetControlId(value, M::valueCell(i));
        // The characters accepted in a value cell depend on the field, whereas the error cells
        // below share one filter.
        SetCellFilter(value, c.validator);
        value->setMaxLength(30);
        value->setMinimumWidth(150);
        cells->addWidget(value, i + 1, 1);
        auto* error = new QLineEdit(this);
        SetControlId(error, M::errorCell(i));
        SetCellFilter(error, "(-} ");
        error->setMaxLength(30);
        error->setFixedWidth(90);
        cells->addWidget(error, i + 1, 2);
    }
    layout->addLayout(cells);

    auto* buttons = recordButtons(60);
    buttons->addStretch();
    buttons->addWidget(DatabaseGlyphButton(this, M::CM_HELP, "Help", 60));
    buttons->addWidget(DatabaseGlyphButton(this, M::CM_QUIT, "Quit", 60));
    layout->addLayout(buttons);

    addCommandTable()
        .on(M::CM_DELETE, this, &TDIDlg::CmDeleteRecord)
        .on(M::CM_STRUCTURE, this, &TDIDlg::CmShowStructure)
        .on(M::CM_HELP, this, &TDIDlg::CmHelp);
}

// Covers a dialog destroyed without Quit. After Quit this is a second call, so Close has to
// tolerate being repeated.
TDIDlg::~TDIDlg() { m_model.Close(); }

void TDIDlg::SetupWindow()
{
    // Setup comes first because apply reads the control states that the model holds.
    m_model.Setup();
    apply();
}

// The base class updates the controls first, then the captions are set for those buttons that have
// a text in the model. An empty text means the button keeps the caption it has, and ids that do
// not belong to a push button are passed over.
void TDIDlg::apply()
{
    DatabaseDlg::apply();
    for (const auto& [id, state] : m_model.controls()) {
        auto* button = qobject_cast<QPushButton*>(control(id));
        if (button && !state.text.empty()) {
            const QSignalBlocker block(button);
            button->setText(QString::fromStdString(state.text));
        }
    }
}

void TDIDlg::CmDeleteRecord()
{
    int result = 0;
    {
        // The inner block limits the wait note to the deletion, so it is gone before the dialog
        // closes or is redrawn.
        const DatabaseWaitNote wait(this);
        result = m_model.DeleteRecordAsked();
    }
    if (result == kDbfOpenError) {   // the table could not be opened again: nothing more to show
        CmCancel();
        return;
    }
    apply();
}

void TDIDlg::CmShowStructure()
{
    // Without an open table there are no fields to list, and the command does nothing.
    if (!m_data.isomerTable || !m_data.isomerTable->open)
        return;
    showFieldList(WriteTableFieldList(*m_data.isomerTable, m_paths.userFolder, kFieldListFileName));
}

void TDIDlg::CmHelp() { OpenHelpTopic(m_paths.programFolder, kHelpTopic); }

void TDIDlg::CmCancel()
{
    // The model is closed while the dialog still exists, before the window is told to close.
    m_model.Close();
    CloseWindow(IDCANCEL);
}

} // namespace zefo
