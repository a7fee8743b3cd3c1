/*
 * Keeps the dialog's working copy of the input-rays choice and turns it into texts, open-dialog
 * settings and the accepted result. Opening a file counts its rays, and that count decides whether
 * the file is chosen. The stored name and the chosen flag are separate, so a name can remain while
 * no file is chosen. Relative names are completed with the files folder whenever the file is
 * reached, while the choice keeps the name as given.
 */
#include "dialogs/montecarlo/input_rays_choice.h"

#include <string>

namespace zefo {

namespace {

std::filesystem::path completed(const std::string& file, const std::filesystem::path& folder)
{
    const std::filesystem::path path(file);
    return path.is_absolute() ? path : folder / path;
}

// A negative number gives a blank text instead of a figure.
std::string countText(int value) { return value < 0 ? std::string() : std::to_string(value); }

} // namespace

InputRaysFileModel::InputRaysFileModel(const InputRaysChoice& choice, std::filesystem::path filesFolder)
    : m_filesFolder(std::move(filesFolder)), m_file(choice.file), m_hasFile(!choice.file.empty()),
      m_count(m_hasFile ? choice.count : 0)
{
}

void InputRaysFileModel::Open(const std::string& path)
{
    InputRayStatistics stats;
    const int count = CountInputRays(completed(path, m_filesFolder), stats);
    if (count < 0) {   // not readable: the name shown stays the previous one
        m_hasFile = false;
        m_count = 0;
        m_stats = InputRayStatistics{};
        return;
    }
    m_file = path;
    m_stats = stats;
    // Zero rays leaves the file unchosen, yet its name and statistics stay, so the refused lines
    // can still be reported.
    m_hasFile = count >= 1;
    m_count = m_hasFile ? count : 0;
}

// The name is left in place, so the open dialog still starts at that file; OK returns an empty
// choice because the flag is off.
void InputRaysFileModel::Clear() { m_hasFile = false; }

std::filesystem::path InputRaysFileModel::FullPath() const { return completed(m_file, m_filesFolder); }

std::string InputRaysFileModel::FileNameText() const
{
    return m_hasFile ? std::filesystem::path(m_file).filename().string() : std::string(kAbsent);
}

std::string InputRaysFileModel::RowsText() const { return m_hasFile ? countText(m_count) : std::string(); }
std::string InputRaysFileModel::CommentsText() const { return m_hasFile ? countText(m_stats.comments) : std::string(); }
std::string InputRaysFileModel::TotalText() const { return m_hasFile ? countText(m_stats.total) : std::string(); }

std::string InputRaysFileModel::RefusedLinesText() const
{
    if (m_stats.refused <= 0)
        return {};
    return std::to_string(m_stats.refused) + (m_stats.refused == 1 ? " line is" : " lines are") +
           " no ray and skipped. The first:\n" + m_stats.firstRefused;
}

FileDialogData InputRaysFileModel::OpenDialogData() const
{
    FileDialogData data;
    data.filter = kFilter;
    data.defaultExt = "inrays";
    // An empty name is handled apart, since completing it would yield the folder itself and not a
    // file.
    if (m_file.empty()) {
        data.initialDir = m_filesFolder.string();
    } else {
        const std::filesystem::path full = FullPath();
        data.initialDir = full.parent_path().string();
        data.fileName = full.filename().string();
    }
    return data;
}

InputRaysChoice InputRaysFileModel::Accepted() const
{
    return m_hasFile ? InputRaysChoice{m_file, m_count} : InputRaysChoice{};
}

InputRaysChoice InputRaysFileModel::AfterCancel(const InputRaysChoice& choice, const std::filesystem::path& filesFolder)
{
    if (choice.file.empty())
        return choice;
    InputRayStatistics stats;
    // Only a negative count, a file that cannot be read, drops the choice. A file now holding 0
    // rays keeps it, with the old count unchanged.
    if (CountInputRays(completed(choice.file, filesFolder), stats) < 0)
        return InputRaysChoice{};
    return choice;
}

} // namespace zefo
