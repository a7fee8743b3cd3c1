#include "platform/ui/file_dialogs.h"

#include "base/file_support.h"
#include "platform/ui/qt_text.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <QStringList>

namespace zefo {

namespace {

QStringList splitPatterns(const QString& text)
{
    static const QRegularExpression kSeparators(QStringLiteral("[;,\\s]+"));
    return text.split(kSeparators, Qt::SkipEmptyParts);
}

QStringList withoutWindowsAll(QStringList patterns)
{
    for (QString& p : patterns)
        if (p == QLatin1String("*.*"))
            p = QStringLiteral("*");
    return patterns;
}

std::optional<ChosenFile> runFileDialog(QWidget* parent, const std::string& caption, const FileDialogData& data,
                                        int filterIndex, bool save)
{
    QFileDialog dialog(parent, ToQString(caption), ToQString(data.initialDir));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = QtNameFilters(data.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        if (filterIndex >= 1 && filterIndex <= filters.size())
            dialog.selectNameFilter(filters[filterIndex - 1]);
    }
    QString extension = ToQString(data.defaultExt);
    while (extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    if (!extension.isEmpty())
        dialog.setDefaultSuffix(extension);
    if (!data.fileName.empty())
        dialog.selectFile(ToQString(data.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    ChosenFile chosen;
    chosen.path = ToStdString(dialog.selectedFiles().first());
    chosen.filterIndex = std::max(1, int(filters.indexOf(dialog.selectedNameFilter())) + 1);
    return chosen;
}

} // namespace

QStringList QtNameFilters(std::string_view filter)
{
    const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed().isEmpty() ? parts[i + 1] : parts[i];
        const QStringList patterns = splitPatterns(parts[i + 1]);
        if (patterns.isEmpty())
            continue;
        const QStringList shown = withoutWindowsAll(patterns);
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        const bool endsWithGroup = open >= 0 && description.trimmed().endsWith(QLatin1Char(')'));
        if (endsWithGroup) {
            const qsizetype close = description.lastIndexOf(QLatin1Char(')'));
            if (splitPatterns(description.mid(open + 1, close - open - 1)) == patterns) {
                result << description.left(open + 1) + shown.join(QLatin1Char(' ')) + description.mid(close);
                continue;
            }
        }
        result << description.trimmed() + QStringLiteral(" (") + shown.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    if (result.isEmpty() && !filter.empty() && parts.size() == 1) {
        const QStringList patterns = withoutWindowsAll(splitPatterns(parts[0]));   // patterns alone
        if (!patterns.isEmpty())
            result << patterns.join(QLatin1Char(' '));
    }
    return result;
}

std::optional<ChosenFile> OpenFileDialog(QWidget* parent, const std::string& caption, const FileDialogData& data,
                                         int filterIndex)
{
    return runFileDialog(parent, caption, data, filterIndex, false);
}

std::optional<ChosenFile> SaveFileDialog(QWidget* parent, const std::string& caption, const FileDialogData& data,
                                         int filterIndex)
{
    return runFileDialog(parent, caption, data, filterIndex, true);
}

std::optional<std::string> ChooseFile(QWidget* parent, bool save, const FileDialogData& data,
                                      const FileChooser& chooser, const std::string& saveCaption,
                                      const std::string& openCaption)
{
    if (chooser)
        return chooser(parent, save, data);
    const auto chosen = save ? SaveFileDialog(parent, saveCaption, data) : OpenFileDialog(parent, openCaption, data);
    if (!chosen)
        return std::nullopt;
    return chosen->path;
}

} // namespace zefo
