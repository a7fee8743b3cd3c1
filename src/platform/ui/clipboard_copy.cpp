#include "platform/ui/clipboard_copy.h"

#include "platform/ui/qt_text.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTreeView>

#include <algorithm>
#include <utility>

namespace zefo {

namespace {

QString textOf(const std::function<QString()>& source) { return source ? source() : QString(); }

// The columns an item view shows, in the order it shows them.
std::vector<int> shownColumns(const QAbstractItemView& view)
{
    std::vector<int> columns;
    const QAbstractItemModel* model = view.model();
    if (!model)
        return columns;
    const auto* tree = qobject_cast<const QTreeView*>(&view);
    const QHeaderView* header = tree ? tree->header() : nullptr;
    for (int shown = 0; shown < model->columnCount(); ++shown) {
        const int column = header ? header->logicalIndex(shown) : shown;
        if (column >= 0 && !(tree && tree->isColumnHidden(column)))
            columns.push_back(column);
    }
    return columns;
}

// Ctrl+C in a cell of a table: the cell's own copy when it has a selection, else the whole table. Its
// context menu is the cell's usual one with the table's entry below.
class CellTableCopy : public QObject {
public:
    CellTableCopy(QObject* parent, std::function<QString()> tableText, QString menuText)
        : QObject(parent), m_tableText(std::move(tableText)), m_menuText(std::move(menuText))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* cell = qobject_cast<QLineEdit*>(watched);
        if (!cell)
            return false;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)
            && !cell->hasSelectedText()) {
            CopyTextToClipboard(textOf(m_tableText));
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            QMenu* menu = cell->createStandardContextMenu();
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->addSeparator();
            QAction* table = menu->addAction(m_menuText);
            connect(table, &QAction::triggered, this, [this] { CopyTextToClipboard(textOf(m_tableText)); });
            menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        return false;
    }

private:
    std::function<QString()> m_tableText;
    QString m_menuText;
};

} // namespace

void CopyTextToClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

void CopyImageToClipboard(const QImage& image) { QGuiApplication::clipboard()->setImage(image); }

QAction* InstallCopyKey(QWidget* widget, std::function<void()> copy)
{
    auto* action = new QAction(QStringLiteral("&Copy"), widget);
    action->setObjectName(QStringLiteral("copy"));
    action->setShortcut(QKeySequence::Copy);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(action, &QAction::triggered, widget, std::move(copy));
    widget->addAction(action);
    return action;
}

QAction* InstallCopy(QWidget* widget, std::function<QString()> selected, std::function<QString()> all,
                     CopyMenu menu)
{
    QAction* copy = InstallCopyKey(widget, [selected, all] {
        const QString chosen = textOf(selected);
        CopyTextToClipboard(chosen.isEmpty() ? textOf(all) : chosen);
    });
    if (menu == CopyMenu::Context) {
        auto* copyAll = new QAction(QStringLiteral("Copy &all"), widget);
        copyAll->setObjectName(QStringLiteral("copyAll"));
        QObject::connect(copyAll, &QAction::triggered, widget, [all] { CopyTextToClipboard(textOf(all)); });
        widget->addAction(copyAll);
        widget->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    return copy;
}

QString ItemViewText(const QAbstractItemView& view, bool selectedOnly)
{
    const QAbstractItemModel* model = view.model();
    if (!model)
        return {};
    const std::vector<int> columns = shownColumns(view);
    std::vector<int> rows;
    if (selectedOnly) {
        if (const QItemSelectionModel* selection = view.selectionModel())
            for (const QModelIndex& index : selection->selectedIndexes())
                if (!index.parent().isValid())
                    rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    } else {
        for (int row = 0; row < model->rowCount(); ++row)
            rows.push_back(row);
    }
    std::vector<std::vector<QString>> table;
    const auto* tree = qobject_cast<const QTreeView*>(&view);
    if (!selectedOnly && tree && !tree->isHeaderHidden()) {
        std::vector<QString> header;
        for (const int column : columns)
            header.push_back(model->headerData(column, Qt::Horizontal).toString());
        table.push_back(std::move(header));
    }
    for (const int row : rows) {
        std::vector<QString> fields;
        for (const int column : columns)
            fields.push_back(model->data(model->index(row, column)).toString());
        table.push_back(std::move(fields));
    }
    return TabSeparated(table);
}

void InstallItemViewCopy(QAbstractItemView* view)
{
    InstallCopy(
        view, [view] { return ItemViewText(*view, true); }, [view] { return ItemViewText(*view, false); },
        CopyMenu::Context);
}

void InstallCellTableCopy(std::span<QLineEdit* const> cells, std::function<QString()> tableText,
                          const QString& menuText)
{
    if (cells.empty())
        return;
    auto* filter = new CellTableCopy(cells.front(), std::move(tableText), menuText);
    for (QLineEdit* cell : cells)
        cell->installEventFilter(filter);
}

QString JoinLines(const std::vector<std::string>& lines)
{
    QString text;
    for (const std::string& line : lines) {
        text += ToQString(line);
        text += QLatin1Char('\n');
    }
    return text;
}

QString TabSeparated(const std::vector<std::vector<QString>>& rows)
{
    QString text;
    for (const std::vector<QString>& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                text += QLatin1Char('\t');
            text += row[i];
        }
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace zefo
