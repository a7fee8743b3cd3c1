#include "platform/ui/Dialog.h"

#include "platform/ui/ScreenMetrics.h"
#include "platform/user_hooks.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

namespace zefo {

namespace {
constexpr const char* kConnectedProperty = "zefoConnected";
}

Dialog::Dialog(QWidget* parent, int resourceId) : QDialog(parent), CommandTarget(this), m_resourceId(resourceId)
{
    addCommandTable().on(IDOK, this, &Dialog::CmOk).on(IDCANCEL, this, &Dialog::CmCancel);
}

Dialog::~Dialog()
{
    // QDialog's destructor hides a dialog still shown, and a cell that loses the focus then still notifies;
    // by that time the command tables and the derived dialog are gone.
    for (QWidget* child : findChildren<QWidget*>())
        if (child->property(kConnectedProperty).toBool())
            disconnect(child, nullptr, this, nullptr);
}

int Dialog::Execute()
{
    ensureSetup();
    return exec();
}

void Dialog::Create()
{
    setAttribute(Qt::WA_DeleteOnClose);
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
    ensureSetup();
    show();
}

void Dialog::CloseWindow(int code) { done(code); }

void Dialog::ensureSetup()
{
    if (m_setupStarted)
        return;
    m_setupStarted = true;   // a show inside SetupWindow does not set up twice
    for (QWidget* child : findChildren<QWidget*>())
        connectControl(child);
    SetupWindow();
    m_setUp = true;
}

void Dialog::connectControl(QWidget* control)
{
    const int id = ControlIdOf(control);
    if (id < 0 || control->property(kConnectedProperty).toBool())
        return;
    control->setProperty(kConnectedProperty, true);
    auto notify = [this, id](int code) { return [this, id, code] { EvCommand(id, code); }; };
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        if (!SendsOwnCommands(button))   // else its click arrives once already
            connect(button, &QAbstractButton::clicked, this, notify(BN_CLICKED));
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        connect(edit, &QLineEdit::textChanged, this, notify(EN_CHANGE));
        connect(edit, &QLineEdit::editingFinished, this, notify(EN_KILLFOCUS));
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        connect(combo, &QComboBox::activated, this, notify(CBN_SELCHANGE));
        connect(combo, &QComboBox::editTextChanged, this, notify(CBN_EDITCHANGE));
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        connect(list, &QListWidget::currentRowChanged, this, notify(LBN_SELCHANGE));
        connect(list, &QListWidget::itemDoubleClicked, this, notify(LBN_DBLCLK));
    }
}

void Dialog::setNumericCell(int id, std::string_view set, bool checkOnOk)
{
    auto* cell = control<QLineEdit>(id);
    if (!cell)
        return;
    SetCellFilter(cell, set);
    if (checkOnOk && std::find(m_checkedCells.begin(), m_checkedCells.end(), id) == m_checkedCells.end())
        m_checkedCells.push_back(id);
}

bool Dialog::CanClose()
{
    for (const int id : m_checkedCells) {
        auto* cell = control<QLineEdit>(id);
        if (!cell || !cell->isEnabled() || CellNumber(this, id))
            continue;
        cell->setFocus();
        cell->selectAll();
        MessageBox("Check cells!", "Error!", MB_ICONSTOP);
        return false;
    }
    return true;
}

void Dialog::CmOk()
{
    if (!CanClose())
        return;
    m_restore.clear();
    CloseWindow(IDOK);
}

void Dialog::CmCancel()
{
    for (auto restore = m_restore.rbegin(); restore != m_restore.rend(); ++restore)
        (*restore)();
    m_restore.clear();
    CloseWindow(IDCANCEL);
}

void Dialog::showEvent(QShowEvent* event)
{
    ensureSetup();
    // A window manager cuts a caption wider than its window ("Range and E... gy Loss Plots"): a dialog is
    // at least as wide as its caption with room for the title bar's icon and buttons.
    if (isWindow() && !windowTitle().isEmpty()) {
        const int wanted = CaptionFitWidth(windowTitle());
        if (width() < wanted && maximumWidth() >= wanted) {
            setMinimumWidth(wanted);
            resize(wanted, height());
        }
    }
    QDialog::showEvent(event);
}

} // namespace zefo
