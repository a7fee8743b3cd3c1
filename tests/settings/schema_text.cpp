#include "settings/schema_text.h"

#include "settings/DocumentSchema.h"
#include "settings/entry_codec.h"

#include <sstream>

namespace zefo::test {

std::string WriteSchemaText(const DocumentSchema& schema)
{
    std::string text;
    for (const SchemaSection& section : schema.sections) {
        text += "[" + section.name + "]\n";
        for (const SchemaEntry& entry : section.entries) {
            std::string line;
            const int result = FormatEntryLine(entry, line);
            if (result == entryline::kLine)
                text += line + "\n";
            else if (result == entryline::kCurvedProfile)
                text += "<profile>\n";
            else if (result == entryline::kCustomShape)
                text += "<custom shape>\n";
        }
        text += "\n";
    }
    return text;
}

void ReadSchemaText(DocumentSchema& schema, std::string_view text, int fileVersion)
{
    // By position: reading a high-order count appends a section while the walk goes on.
    for (std::size_t i = 0; i < schema.sections.size(); ++i) {
        SchemaSection& section = schema.sections[i];
        if (section.fileMode != filemode::kBoth && section.fileMode != filemode::kDocument)
            continue;
        const std::string header = "[" + section.name + "]\n";
        std::size_t at = text.starts_with(header) ? 0 : text.find("\n" + header);
        if (at == std::string_view::npos)
            continue;
        at = text.find('\n', at + (at ? 1 : 0)) + 1;
        while (at < text.size() && text[at] != '[') {
            const std::size_t end = text.find('\n', at);
            const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
            ReadEntryLine(section, text.substr(at, next - at), fileVersion);
            at = next;
        }
    }
}

std::map<std::string, std::string> EntryLines(std::string_view text)
{
    std::map<std::string, std::string> lines;
    std::istringstream in{std::string(text)};
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        if (line.starts_with("[")) {
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::size_t start = line.find_first_not_of(' ');
        std::string key = section + "/" + line.substr(start, line.find_last_not_of(' ', equals - 1) - start + 1);
        std::string unique = key;
        for (int n = 2; lines.count(unique); ++n)
            unique = key + "#" + std::to_string(n);
        lines[unique] = line;
    }
    return lines;
}

} // namespace zefo::test
