#pragma once
// Copy to the clipboard from the windows that show results: text windows, lists, tables of edit cells and
// plots. Ctrl+C copies what is selected, or everything when nothing is; where a window's right click is
// free, its context menu offers the same as "Copy" and everything as "Copy all". Rows of a table go out
// tab-separated, one line per row, so that they paste into a spreadsheet as cells.
//
//     InstallCopy(listWindow, {}, [w] { return JoinLines(w->lines()); }, CopyMenu::Context);
//     InstallItemViewCopy(blockList);                                  // the rows of a list or report view
//     InstallCellTableCopy(cells, [this] { return gridText(); }, QStringLiteral("Copy &matrix"));
#include <QString>

#include <functional>
#include <span>
#include <string>
#include <vector>

class QAbstractItemView;
class QAction;
class QImage;
class QLineEdit;
class QWidget;

namespace zefo {

// Where the copy commands are offered besides Ctrl+C.
enum class CopyMenu {
    KeyOnly,   // the window's right click does something else: Ctrl+C alone
    Context,   // the window's context menu: "Copy" and "Copy all"
};

void CopyTextToClipboard(const QString& text);
void CopyImageToClipboard(const QImage& image);

// Ctrl+C on widget, or on a child of it that has the focus, runs copy. Returns its action.
QAction* InstallCopyKey(QWidget* widget, std::function<void()> copy);

// Ctrl+C on widget, or on a child of it that has the focus, copies selected() when that is not empty and
// all() otherwise (selected may be empty: nothing can be selected). With CopyMenu::Context the widget's
// right click shows "&Copy" (the same) and "Copy &all". Returns the action of Ctrl+C.
QAction* InstallCopy(QWidget* widget, std::function<QString()> selected, std::function<QString()> all,
                     CopyMenu menu);

// The rows of an item view as text, one line per row and a tab between columns (the columns the view
// shows, in their order): the selected rows, or all of them with the header line first when the view
// shows a header.
QString ItemViewText(const QAbstractItemView& view, bool selectedOnly);
// Ctrl+C and the context menu of a list or report view (see InstallCopy).
void InstallItemViewCopy(QAbstractItemView* view);

// A table of edit cells: Ctrl+C in a cell copies the cell's selected text as always and the whole table
// (tableText) when nothing in the cell is selected; each cell's context menu gets menuText, which copies
// the whole table.
void InstallCellTableCopy(std::span<QLineEdit* const> cells, std::function<QString()> tableText,
                          const QString& menuText);

// Lines as one text, each ended by a newline.
QString JoinLines(const std::vector<std::string>& lines);
// Rows of fields as one text: a tab between fields, each row ended by a newline.
QString TabSeparated(const std::vector<std::vector<QString>>& rows);

} // namespace zefo
