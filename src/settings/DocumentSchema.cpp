#include "settings/DocumentSchema.h"

#include <algorithm>

namespace zefo {

namespace {
#include "settings/schema_rows.inc"

std::span<const SchemaRow> rowsOf(std::span<const SchemaRowTable> tables, std::string_view name)
{
    const auto it = std::find_if(tables.begin(), tables.end(),
                                 [name](const SchemaRowTable& table) { return name == table.name; });
    return it == tables.end() ? std::span<const SchemaRow>() : it->rows;
}
} // namespace

SchemaEntry* SchemaSection::Find(std::string_view key)
{
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [key](const SchemaEntry& entry) { return entry.key == key; });
    return it == entries.end() ? nullptr : &*it;
}

SchemaSection* DocumentSchema::Find(std::string_view name)
{
    const auto it = std::find_if(sections.begin(), sections.end(),
                                 [name](const SchemaSection& section) { return section.name == name; });
    return it == sections.end() ? nullptr : &*it;
}

SchemaSection* DocumentSchema::AddSection(std::string name, int fileMode, std::span<const SchemaRow> rows)
{
    if (static_cast<int>(sections.size()) >= kMaxSections)
        return nullptr;
    SchemaSection& section = sections.emplace_back();
    section.name = std::move(name);
    section.fileMode = fileMode;
    section.entries.assign(rows.begin(), rows.end());
    return &section;
}

void FreeSchema(DocumentSchema& schema) { schema.sections.clear(); }

std::span<const SchemaRow> GlobalSchemaRows(std::string_view section) { return rowsOf(kGlobalRowTables, section); }
std::span<const SchemaRow> BlockSchemaRows(std::string_view suffix) { return rowsOf(kBlockRowTables, suffix); }
std::span<const SchemaRowTable> GlobalSchemaRowTables() { return kGlobalRowTables; }
std::span<const SchemaRowTable> BlockSchemaRowTables() { return kBlockRowTables; }

} // namespace zefo
