#pragma once
// Open and save dialogs fed with the program's FileDialogData (numerics/file_support.h): the file name, the
// initial folder, the default extension and the filter text as the dialogs give it, pairs of description
// and patterns joined by '|' ("Text (*.txt)|*.txt|All files (*.*)|*.*|").
//
//     FileDialogData data;
//     SplitFileNameAndFolder(Global().options.paths.folderFiles, currentName, data);
//     data.filter = "Configuration (*.zcn)|*.zcn|";
//     if (auto chosen = OpenFileDialog(this, "Open configuration", data)) {
//         StoreFolderOfPath(chosen->path);
//         ...
//     }
#include <QtCore/qcontainerfwd.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace zefo {

struct FileDialogData;

// The filter as Qt's name filters, one per description: "description (patterns)". A description that
// already ends with its patterns in parentheses is kept; otherwise the patterns are added in parentheses.
// "*.*" becomes "*", so that names without a dot are listed as well.
QStringList QtNameFilters(std::string_view filter);

struct ChosenFile {
    std::string path;       // full path
    int filterIndex = 1;    // the filter in use, counted from 1
};

// The dialogs start in data.initialDir with data.fileName and filter filterIndex (from 1) selected. The
// save dialog adds data.defaultExt to a name typed without extension and asks before overwriting.
// Nothing when the user cancels.
std::optional<ChosenFile> OpenFileDialog(QWidget* parent, const std::string& caption, const FileDialogData& data,
                                         int filterIndex = 1);
std::optional<ChosenFile> SaveFileDialog(QWidget* parent, const std::string& caption, const FileDialogData& data,
                                         int filterIndex = 1);

// A file chosen in an open (save false) or save dialog; nothing when cancelled. The settings windows take
// one as a service, so that their tests answer without a file dialog.
using FileChooser =
    std::function<std::optional<std::string>(QWidget* parent, bool save, const FileDialogData& data)>;

// The path the chooser gives when there is one, else the one the user picks in the open or save dialog
// with its caption; nothing when cancelled.
std::optional<std::string> ChooseFile(QWidget* parent, bool save, const FileDialogData& data,
                                      const FileChooser& chooser, const std::string& saveCaption,
                                      const std::string& openCaption);

} // namespace zefo
