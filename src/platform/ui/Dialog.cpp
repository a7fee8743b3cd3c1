#include "platform/ui/Dialog.h"

#include "base/number_text.h"
#include "platform/ui/FilterValidator.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/qt_text.h"
#include "platform/user_hooks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string_view>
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

void Dialog::setCellRange(int id, QuantityRange range) { m_cellRanges[id] = range; }

void Dialog::setCellJudgedByDialog(int id) { m_cellsJudgedByDialog.push_back(id); }

void Dialog::setCellNoNumberReadsZero(int id) { m_cellsReadingZero.push_back(id); }

namespace {

// Whether the dialog has put the cell out of the user's way: it, or a widget it lies in, is hidden, other
// than as a page of a stack (a tab that is not in front).
bool HiddenByDialog(const QWidget* cell, const QWidget* dialog)
{
    for (const QWidget* w = cell; w && w != dialog; w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget()))
            return true;
    return false;
}

// Brings the pages that hold the cell to the front and scrolls it into view.
void BringToFront(QWidget* cell)
{
    for (QWidget* w = cell; w; w = w->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (!stack)
            continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
            tabs->setCurrentWidget(w);
        else
            stack->setCurrentWidget(w);
    }
    for (QWidget* w = cell->parentWidget(); w; w = w->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(w))
            scroll->ensureWidgetVisible(cell);
}

} // namespace

std::optional<std::string> Dialog::judgeCell(const QLineEdit& cell) const
{
    const auto* filter = qobject_cast<const FilterValidator*>(cell.validator());
    if (!filter || !filter->isNumberCell())
        return std::nullopt;
    const int id = ControlIdOf(&cell);
    const QString text = cell.text();
    if (std::find(m_cellsReadingZero.begin(), m_cellsReadingZero.end(), id) != m_cellsReadingZero.end() &&
        std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    const auto range = m_cellRanges.find(id);
    // A blank cell is the dialog's to judge (CanClose), unless the dialog gave the cell a range.
    if (range == m_cellRanges.end() && text.trimmed().isEmpty())
        return std::nullopt;
    return TypedNumberFault(CellCaption(&cell), ToStdString(text), filter->numberRule(),
                            range != m_cellRanges.end() ? range->second : QuantityRange{std::nullopt});
}

std::optional<std::string> Dialog::cellFault(int id) const
{
    const auto* cell = control<QLineEdit>(id);
    return cell ? judgeCell(*cell) : std::nullopt;
}

std::optional<double> Dialog::typedNumber(int id) const
{
    const auto* cell = control<QLineEdit>(id);
    if (!cell || judgeCell(*cell))
        return std::nullopt;
    const std::string text = ToStdString(cell->text());
    const char* end = nullptr;
    const double value = ParseLeadingDouble(text.c_str(), &end);
    if (end == text.c_str())   // blank, or a text without digits that the dialog reads as 0
        return std::find(m_cellsReadingZero.begin(), m_cellsReadingZero.end(), id) != m_cellsReadingZero.end()
                   ? std::optional<double>(0.0)
                   : std::nullopt;
    if (!std::isfinite(value) || std::string_view(end).find_first_not_of(" \t") != std::string_view::npos)
        return std::nullopt;   // a cell without a number filter: its whole text must be the number
    return value;
}

bool Dialog::cellsTakeTheirTexts(std::initializer_list<int> ids) const
{
    if (ids.size() > 0)
        return std::none_of(ids.begin(), ids.end(), [this](int id) { return cellFault(id).has_value(); });
    const QList<QLineEdit*> cells = findChildren<QLineEdit*>();
    return std::none_of(cells.begin(), cells.end(), [this](const QLineEdit* cell) {
        return cell->window() == this && judgeCell(*cell).has_value();
    });
}

namespace {

void Refuse(QLineEdit* cell, const std::string& message)
{
    MessageBox("Error!", message, MB_ICONSTOP);
    if (cell) {
        BringToFront(cell);
        cell->setFocus();
        cell->selectAll();
    }
}

} // namespace

void Dialog::refuseCell(int id, const std::string& message) { Refuse(control<QLineEdit>(id), message); }

bool Dialog::checkTypedNumbers()
{
    for (QLineEdit* cell : findChildren<QLineEdit*>()) {
        if (cell->window() != this || !cell->isModified() || !cell->isEnabled() || cell->isReadOnly() ||
            HiddenByDialog(cell, this))
            continue;
        const int id = ControlIdOf(cell);
        if (std::find(m_cellsJudgedByDialog.begin(), m_cellsJudgedByDialog.end(), id) != m_cellsJudgedByDialog.end())
            continue;
        if (const std::optional<std::string> fault = judgeCell(*cell)) {
            Refuse(cell, *fault);
            return false;
        }
    }
    return true;
}

void Dialog::accept()
{
    if (checkTypedNumbers())
        CmOk();
}

bool Dialog::EvCommand(int id, int notify)
{
    if (id == IDOK && notify == BN_CLICKED && !checkTypedNumbers())
        return true;   // refused: the box has said why
    return CommandTarget::EvCommand(id, notify);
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

namespace {

// The buttons that end the dialog or start its work: OK and Cancel (ids 1 and 2) and those captioned OK,
// Cancel, Run, Quit or Close.
bool IsEndingButton(const QAbstractButton* button)
{
    if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button))
        return false;
    const int id = ControlIdOf(button);
    if (id == IDOK || id == IDCANCEL)
        return true;
    const QString caption = QString(button->text()).remove(QLatin1Char('&')).trimmed().toLower();
    return caption == QLatin1String("ok") || caption == QLatin1String("cancel") || caption == QLatin1String("run") ||
           caption == QLatin1String("quit") || caption == QLatin1String("close");
}

// The layout among layout and those inside it that holds widget as one of its own items, or null.
QLayout* LayoutHolding(QLayout* layout, QWidget* widget)
{
    if (!layout)
        return nullptr;
    if (layout->indexOf(widget) >= 0)
        return layout;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* holder = LayoutHolding(layout->itemAt(i)->layout(), widget))
            return holder;
    return nullptr;
}

// The layout among layout and those inside it that holds inner as one of its items, or null.
QLayout* LayoutHoldingLayout(QLayout* layout, QLayout* inner)
{
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayout* item = layout->itemAt(i)->layout();
        if (item == inner)
            return layout;
        if (QLayout* holder = LayoutHoldingLayout(item, inner))
            return holder;
    }
    return nullptr;
}

bool IsRow(const QLayout* layout)
{
    const auto* box = qobject_cast<const QBoxLayout*>(layout);
    return box && (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft);
}

// What moves with an ending button into the row below the scrolled contents: its button box, the row
// (horizontal layout) it sits in with its neighbours, or the button alone, with its place in the dialog.
struct ButtonRowPart {
    QWidget* widget = nullptr;   // a button or a button box
    QLayout* row = nullptr;      // else a row of a layout
    QRect place;
    bool sameAs(const ButtonRowPart& other) const { return widget == other.widget && row == other.row; }
};

QRect PlaceInDialog(const QWidget* widget, const QWidget* dialog)
{
    return {widget->mapTo(dialog, QPoint(0, 0)), widget->size()};
}

// The parts that go with button: its box or row; placed by hand, the button and the buttons beside it.
std::vector<ButtonRowPart> RowPartsOf(QAbstractButton* button, const QWidget* dialog)
{
    for (QWidget* w = button->parentWidget(); w && w != dialog; w = w->parentWidget())
        if (auto* box = qobject_cast<QDialogButtonBox*>(w))
            return {{box, nullptr, PlaceInDialog(box, dialog)}};
    QWidget* parent = button->parentWidget();
    if (!parent->layout()) {
        std::vector<ButtonRowPart> row;
        const QRect band = PlaceInDialog(button, dialog);
        for (QObject* child : parent->children())
            if (auto* b = qobject_cast<QAbstractButton*>(child); b && !b->isHidden() && !b->isWindow() &&
                !qobject_cast<QCheckBox*>(b) && !qobject_cast<QRadioButton*>(b)) {
                const QRect place = PlaceInDialog(b, dialog);
                if (place.center().y() >= band.top() && place.center().y() <= band.bottom())
                    row.push_back({b, nullptr, place});
            }
        std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.place.left() < b.place.left(); });
        return row;
    }
    // A row that is the whole layout of a panel other than the contents stays in its panel.
    if (QLayout* holder = LayoutHolding(parent->layout(), button); IsRow(holder) && holder != parent->layout())
        return {{nullptr, holder, holder->geometry().translated(parent->mapTo(dialog, QPoint(0, 0)))}};
    return {{button, nullptr, PlaceInDialog(button, dialog)}};
}

} // namespace

std::optional<double> Dialog::finishedNumber(int id)
{
    auto* cell = control<QLineEdit>(id);
    if (!cell || !cell->isModified())
        return std::nullopt;
    if (const std::optional<double> value = typedNumber(id))
        return value;
    // The Enter key goes on to OK, which refuses the text, as OK and Cancel themselves do (judge it, drop
    // it); a cell out of the user's way or a window left is not the user's answer.
    const auto* focus = qobject_cast<const QAbstractButton*>(QApplication::focusWidget());
    if (cell->hasFocus() || !cell->isVisible() || !cell->isEnabled() || cell->isReadOnly() || !isActiveWindow() ||
        (focus && focus->window() == this && IsEndingButton(focus)))
        return std::nullopt;
    if (const std::optional<std::string> fault = judgeCell(*cell))
        Refuse(cell, *fault);
    return std::nullopt;
}

void Dialog::fitToScreen()
{
    if (m_fitted || !isWindow())
        return;
    m_fitted = true;
    const WindowRoom room = WindowRoomOf(ScreenMetrics::current());
    if (room.width <= 0 || room.height <= 0)
        return;
    // A laid-out dialog that did not size itself shows at the size its layout prefers, as far as the
    // screen's room allows: Qt alone would give it no more than two thirds of the screen, and the cells and
    // lists of a large dialog would show squeezed to their least.
    if (layout())
        layout()->activate();   // the sizes of the controls as set up, not as first built
    if (layout() && !testAttribute(Qt::WA_Resized)) {
        const QSize preferred =
            sizeHint().boundedTo(QSize(room.width, room.height)).expandedTo(size()).boundedTo(maximumSize());
        if (preferred != size())
            resize(preferred);
    }
    const QSize wanted = size().expandedTo(minimumSize());
    if (wanted.width() <= room.width && wanted.height() <= room.height)
        return;
    const bool tooWide = wanted.width() > room.width, tooHigh = wanted.height() > room.height;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;

    // The ending buttons that the first view of the scrolled contents would not show whole go, with their
    // rows, into a row of their own below the contents, so that OK, Cancel, Run or Quit need no scrolling.
    // Taking that row out leaves less height to the contents: buttons just above it go too.
    std::vector<std::pair<QAbstractButton*, QRect>> ending;
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        if (b->window() == this && !HiddenByDialog(b, this) && IsEndingButton(b))
            ending.emplace_back(b, PlaceInDialog(b, this));
    std::vector<ButtonRowPart> parts;
    int rowHeight = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const QSize view(room.width - (tooHigh ? bar : 0), room.height - (tooWide ? bar : 0) - rowHeight);
        for (const auto& [button, place] : ending) {
            if (place.right() < view.width() && place.bottom() < view.height())
                continue;
            for (const ButtonRowPart& part : RowPartsOf(button, this))
                if (std::none_of(parts.begin(), parts.end(), [&](const auto& p) { return p.sameAs(part); }))
                    parts.push_back(part);
        }
        if (parts.empty())
            break;
        rowHeight = 0;
        for (const ButtonRowPart& part : parts)
            rowHeight = std::max(rowHeight, part.widget ? part.widget->sizeHint().height()
                                                        : part.row->sizeHint().height());
        rowHeight += 2 * style()->pixelMetric(QStyle::PM_LayoutBottomMargin);
    }

    // The contents move into a widget of their own: the layout with its widgets, or the widgets placed by
    // hand with their places. A widget moved to another parent is hidden: those that were not hidden are
    // shown again.
    std::vector<std::pair<QWidget*, QRect>> moved;
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
            moved.emplace_back(w, w->geometry());
    std::vector<QWidget*> shown;
    for (QWidget* w : findChildren<QWidget*>())
        if (w->window() == this && !w->isHidden())
            shown.push_back(w);
    // Made in the dialog, so that the widgets moved into it stay in the dialog's window and keep their
    // places in its Tab order (a widget moved through another window goes to the end of the order, and
    // a button first in the order takes the focus and with it Enter).
    auto* contents = new QWidget(this);
    contents->setObjectName(QStringLiteral("fittedContents"));
    QLayout* own = layout();
    if (own) {
        contents->setLayout(own);   // taken over from the dialog, its widgets with it
    } else {
        for (const auto& [w, place] : moved) {
            w->setParent(contents);
            w->setGeometry(place);
        }
    }

    QWidget* buttonRow = nullptr;
    if (!parts.empty()) {
        buttonRow = new QWidget(this);
        buttonRow->setObjectName(QStringLiteral("fittedButtons"));
        auto* rowLayout = new QHBoxLayout(buttonRow);
        rowLayout->addStretch(1);
        for (const ButtonRowPart& part : parts) {
            if (part.widget) {
                rowLayout->addWidget(part.widget);   // leaves its layout in the contents
            } else if (QWidget* panel = part.row->parentWidget();
                       QLayout* holder = panel ? LayoutHoldingLayout(panel->layout(), part.row) : nullptr) {
                holder->removeItem(part.row);
                part.row->setParent(nullptr);
                rowLayout->addLayout(part.row);      // its widgets come along
            }
        }
    }
    if (!own) {   // the band the buttons leave at the foot of the contents is not kept
        int bottom = 0;
        for (const auto& [w, place] : moved)
            if (w->parentWidget() == contents)
                bottom = std::max(bottom, place.bottom() + 1);
        contents->setMinimumSize(wanted.width(), buttonRow ? std::min(wanted.height(), bottom + 8)
                                                           : wanted.height());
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
    outer->setSpacing(0);
    outer->addWidget(scroll, 1);
    if (buttonRow)
        outer->addWidget(buttonRow);
    scroll->show();   // made while the dialog is being shown: not shown with it
    if (buttonRow)
        buttonRow->show();

    // A bar only in the direction that does not fit, and room for it beside the contents.
    scroll->setHorizontalScrollBarPolicy(tooWide ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(tooHigh ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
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
