#include "app/document_names.h"

#include "base/file_support.h"
#include "platform/stored_path.h"
#include "settings/DocumentText.h"

namespace zefo {

namespace {

constexpr std::string_view kVersionPrefix = "Version ";

} // namespace

s_version FileVersionOf(const DocumentText& file)
{
    s_version version(-1, 0, 0);
    if (file.LineCount() == 0)
        return version;
    std::string_view first = file.Line(0);
    if (!first.starts_with(kVersionPrefix))
        return version;
    first.remove_prefix(kVersionPrefix.size());
    version.Parse(first);
    return version;
}

std::string ResultsFileName(std::string_view document)
{
    std::string name(document);
    const std::size_t separator = LastSeparator(name);
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t dot = name.rfind('.');
    // A name whose only '.' is its first character (".zpp") is all name.
    if (dot == std::string::npos || dot <= nameStart)
        name += '.';
    else
        name.erase(dot + 1);
    return name + "res";
}

std::string RfOptimizationLogName(std::string_view document)
{
    return StripPathAndExtension(document, 0) + "_RFopt.fit";
}

} // namespace zefo
