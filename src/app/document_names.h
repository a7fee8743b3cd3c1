#pragma once
// The small decisions of the file commands about names and versions: the version a document,
// configuration or appended file declares on its first line, the names of the files made beside a
// document, and the list of the values a read refused.
#include "session/s_version.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zefo {

class DocumentText;

// The version of the file's first line "Version <major>.<minor>.<build>"; major -1 when the file does not
// begin with "Version ".
s_version FileVersionOf(const DocumentText& file);

// The results file of a document: its extension replaced by "res" ("run.zpp" -> "run.res"), ".res" added to a
// name without one ("run" -> "run.res"). Only a '.' in the file's own name counts, so a document in a
// folder "a.b" keeps its results beside it.
std::string ResultsFileName(std::string_view document);

// The RF-optimisation log of a document: its name without folder and extension, then "_RFopt.fit".
std::string RfOptimizationLogName(std::string_view document);

// Recovery copies of unsaved work: "<user folder>recovery/unsaved-<time>-<process>.zpp", each with the name
// of the document it belongs to in a ".name" file beside it (empty for an unnamed document).
std::filesystem::path RecoveryFolder(const std::string& userFolder);
std::filesystem::path NewRecoveryCopyPath(const std::string& userFolder);
std::filesystem::path RecoveryNameFile(const std::filesystem::path& copy);
// The newest copy in the folder, if any.
std::optional<std::filesystem::path> NewestRecoveryCopy(const std::string& userFolder);

// The text of a message that lists the values a read did not take, after its heading: one line each, at
// most kListedRefusals of them and then how many more there are.
inline constexpr std::size_t kListedRefusals = 15;
std::string RefusedValuesText(const std::string& heading, const std::vector<std::string>& refused);

} // namespace zefo
