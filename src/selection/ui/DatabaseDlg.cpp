#include "selection/ui/DatabaseDlg.h"

#include "options/s_paths.h"

#include "nucdata/Creglage.h"
#include "platform/ui/CommandTarget.h"
#include "platform/user_hooks.h"
#include "selection/IsomerDatabaseModel.h"
#include "selection/IsotopeDatabaseModel.h"
#include "selection/ui/database_dialog_controls.h"
#include "views/ui/TListWin.h"
#include "views/ui/TMyButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

namespace zefo {

namespace {

// The two models answer to the shared ids.
template <class Model>
constexpr bool DatabaseIdsAgree()
{
    return Model::kA == DatabaseDlg::kA && Model::kSymbol == DatabaseDlg::kSymbol && Model::kZ == DatabaseDlg::kZ
           && Model::kN == DatabaseDlg::kN && Model::CM_PREVIOUS == DatabaseDlg::CM_PREVIOUS
           && Model::CM_NEXT == DatabaseDlg::CM_NEXT && Model::CM_Z_MINUS == DatabaseDlg::CM_Z_MINUS
           && Model::CM_Z_PLUS == DatabaseDlg::CM_Z_PLUS && Model::CM_N_MINUS == DatabaseDlg::CM_N_MINUS
           && Model::CM_N_PLUS == DatabaseDlg::CM_N_PLUS && Model::CM_FIND == DatabaseDlg::CM_FIND
           && Model::CM_SAVE == DatabaseDlg::CM_SAVE && Model::CM_ADD == DatabaseDlg::CM_ADD
           && Model::CM_DELETE == DatabaseDlg::CM_DELETE && Model::CM_STRUCTURE == DatabaseDlg::CM_STRUCTURE
           && Model::CM_QUIT == DatabaseDlg::CM_QUIT && Model::CM_HELP == DatabaseDlg::CM_HELP;
}
static_assert(DatabaseIdsAgree<IsotopeDatabaseModel>());
static_assert(DatabaseIdsAgree<IsomerDatabaseModel>());

// The face, the captions and the read-only value cells; the edit cells' rules follow from the dialog.
QString DatabaseStyleSheet(const char* objectName, const char* cellStyle)
{
    return QStringLiteral("#%1 { background-color: rgb(195, 198, 198); }").arg(QString::fromLatin1(objectName))
           + QStringLiteral("QLabel { color: rgb(0, 0, 90); background: transparent; }"
                            "QLabel[cell=\"true\"] { background: rgb(255, 255, 240); border: 1px solid "
                            "rgb(130, 130, 140); padding: 1px 3px; }")
           + QString::fromLatin1(cellStyle);
}

} // namespace

DatabaseDlg::DatabaseDlg(QWidget* parent, int resourceId, NuclearData& data, const s_paths& paths,
                         Creglage& current, const char* objectName, const char* title, const char* cellStyle)
    : Dialog(parent, resourceId), m_data(data), m_paths(paths), m_current(current)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(QString::fromLatin1(title));
    setStyleSheet(DatabaseStyleSheet(objectName, cellStyle));
    m_page = new QVBoxLayout(this);

    addCommandTable()
        .on(CM_PREVIOUS, this, &DatabaseDlg::CmPreviousRecord)
        .on(CM_NEXT, this, &DatabaseDlg::CmNextRecord)
        .on(CM_Z_PLUS, this, &DatabaseDlg::CmZPlus)
        .on(CM_Z_MINUS, this, &DatabaseDlg::CmZMinus)
        .on(CM_N_PLUS, this, &DatabaseDlg::CmNPlus)
        .on(CM_N_MINUS, this, &DatabaseDlg::CmNMinus)
        .on(CM_SAVE, this, &DatabaseDlg::CmSave)
        .on(CM_ADD, this, &DatabaseDlg::CmAddRecord)
        .on(CM_FIND, this, &DatabaseDlg::CmFind);
}

DatabaseDlg::~DatabaseDlg() = default;

int DatabaseDlg::addIdentityCells(QGridLayout& grid)
{
    const std::pair<const char*, int> identity[] = {{"A", kA}, {"", kSymbol}, {"Z", kZ}, {"N", kN}};
    int column = 0;
    for (const auto& [caption, id] : identity) {
        if (*caption)
            grid.addWidget(new QLabel(QString::fromLatin1(caption), this), 0, column++);
        grid.addWidget(DatabaseCellLabel(this, id, 36), 0, column++);
    }
    return column;
}

QHBoxLayout* DatabaseDlg::moveButtons(int findWidth)
{
    auto* moves = new QHBoxLayout;
    moves->addWidget(DatabaseGlyphButton(this, CM_PREVIOUS, "<", 34));
    moves->addWidget(DatabaseGlyphButton(this, CM_NEXT, ">", 34));
    moves->addSpacing(10);
    moves->addWidget(DatabaseGlyphButton(this, CM_Z_MINUS, "Z-", 40));
    moves->addWidget(DatabaseGlyphButton(this, CM_Z_PLUS, "Z+", 40));
    moves->addWidget(DatabaseGlyphButton(this, CM_N_MINUS, "N-", 40));
    moves->addWidget(DatabaseGlyphButton(this, CM_N_PLUS, "N+", 40));
    moves->addSpacing(10);
    moves->addWidget(DatabaseGlyphButton(this, CM_FIND, "Find", findWidth));
    return moves;
}

QHBoxLayout* DatabaseDlg::recordButtons(int saveWidth)
{
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DatabaseGlyphButton(this, CM_SAVE, "Save", saveWidth));
    buttons->addWidget(DatabasePushButton(this, CM_ADD, "Add Record"));
    buttons->addWidget(DatabasePushButton(this, CM_DELETE, "Delete Record"));
    buttons->addWidget(DatabasePushButton(this, CM_STRUCTURE, "Show Structure"));
    return buttons;
}

void DatabaseDlg::showFieldList(const Result<std::string>& list)
{
    if (!list) {
        MessageBox("Error!", list.error.message, MB_ICONSTOP);
        return;
    }
    (new TListWin(this, list.value->c_str(), 1, m_paths.userFolder))->Create();
}

void DatabaseDlg::apply()
{
    for (const auto& [id, state] : controlStates())
        if (QWidget* widget = control(id))
            ApplyDatabaseControl(widget, state);
}

bool DatabaseDlg::EvCommand(int id, int notify)
{
    if (notify == EN_CHANGE) {
        if (auto* cell = control<QLineEdit>(id)) {
            cellEdited(id, cell->text().toStdString());
            return true;
        }
    }
    return Dialog::EvCommand(id, notify);
}

void DatabaseDlg::CmPreviousRecord() { run([this] { takeStep(DatabaseStep::PreviousRecord); }); }
void DatabaseDlg::CmNextRecord() { run([this] { takeStep(DatabaseStep::NextRecord); }); }
void DatabaseDlg::CmZPlus() { run([this] { takeStep(DatabaseStep::ZPlus); }); }
void DatabaseDlg::CmZMinus() { run([this] { takeStep(DatabaseStep::ZMinus); }); }
void DatabaseDlg::CmNPlus() { run([this] { takeStep(DatabaseStep::NPlus); }); }
void DatabaseDlg::CmNMinus() { run([this] { takeStep(DatabaseStep::NMinus); }); }
void DatabaseDlg::CmSave() { run([this] { takeStep(DatabaseStep::Save); }); }

void DatabaseDlg::CmAddRecord()
{
    const DatabaseWaitNote wait(this);
    run([this] { takeStep(DatabaseStep::AddRecord); });
}

void DatabaseDlg::CmFind()
{
    if (!mayLeaveRecord()) {
        apply();
        return;
    }
    hide();
    m_current.AssignFullyStripped(shownNucleus());
    SendToMainWindow(kCmChooseNucleus);
    run([this] { showNucleusOf(m_current); });
    show();
    activateWindow();
}

} // namespace zefo
