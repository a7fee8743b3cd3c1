#include "platform/ui/Dialog.h"

#include "platform/ui/ScreenMetrics.h"
#include "platform/user_hooks.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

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

void Dialog::fitToScreen()
{
    if (m_fitted || !isWindow())
        return;
    m_fitted = true;
    const WindowRoom room = WindowRoomOf(ScreenMetrics::current());
    if (room.width <= 0 || room.height <= 0)
        return;
    const QSize wanted = size().expandedTo(minimumSize());
    if (wanted.width() <= room.width && wanted.height() <= room.height)
        return;

    // The contents move into a widget of their own: the layout with its widgets, or the widgets placed by
    // hand with their places. A widget moved to another parent is hidden: those that were not hidden are
    // shown again.
    std::vector<std::pair<QWidget*, QRect>> moved;
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
            moved.emplace_back(w, w->geometry());
    std::vector<QWidget*> shown;
    for (const auto& [w, place] : moved)
        if (!w->isHidden())
            shown.push_back(w);
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("fittedContents"));
    if (QLayout* own = layout()) {
        contents->setLayout(own);   // taken over from the dialog, its widgets with it
    } else {
        for (const auto& [w, place] : moved) {
            w->setParent(contents);
            w->setGeometry(place);
        }
        contents->setMinimumSize(wanted);
    }
    for (QWidget* w : shown)
        w->show();
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("fittedScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(contents);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    scroll->show();   // made while the dialog is being shown: not shown with it

    // A bar only in the direction that does not fit, and room for it beside the contents.
    const bool tooWide = wanted.width() > room.width, tooHigh = wanted.height() > room.height;
    scroll->setHorizontalScrollBarPolicy(tooWide ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(tooHigh ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
    const QSize fitted(std::min(wanted.width() + (tooHigh ? bar : 0), room.width),
                       std::min(wanted.height() + (tooWide ? bar : 0), room.height));
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(fitted);
}

void Dialog::showEvent(QShowEvent* event)
{
    ensureSetup();
    fitToScreen();
    // A window manager cuts a caption wider than its window ("Range and E... gy Loss Plots"): a dialog is
    // at least as wide as its caption with room for the title bar's icon and buttons.
    if (isWindow() && !windowTitle().isEmpty()) {
        const int wanted = CaptionFitWidth(windowTitle());
        auto* column = qobject_cast<QBoxLayout*>(layout());
        if (width() < wanted && maximumWidth() >= wanted) {
            setMinimumWidth(wanted);
            resize(wanted, height());
        } else if (width() < wanted && column && column->sizeConstraint() == QLayout::SetFixedSize
                   && (column->direction() == QBoxLayout::TopToBottom
                       || column->direction() == QBoxLayout::BottomToTop)) {
            // A fixed-size layout sets the window's size itself, from its items: a strut widens it.
            column->addStrut(wanted);
            column->activate();
        }
    }
    QDialog::showEvent(event);
}

} // namespace zefo
