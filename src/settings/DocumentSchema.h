#pragma once
// The key schema of documents (.zpp) and configurations (.zcn): a list of sections, each a list of entries
// that name a key, its value kind, what the value binds to and the format, unit and comment texts of its
// line. Reader and writer walk the same schema; it is built before each global or block pass
// (BuildGlobalSchema, BuildBlockSchema) and freed after it (FreeSchema).
#include "settings/schema_targets.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace zefo {

// Value kinds of the entries (the number each key of the file format carries).
namespace valuekind {
constexpr int kText = 0;
constexpr int kInteger = 1;
constexpr int kReal = 2;
constexpr int kNucleus = 3;
constexpr int kIntensity = 4;
constexpr int kChoice = 6;
constexpr int kIngredient = 10;
constexpr int kLayerThickness = 11;
constexpr int kEnergyResolution = 12;
constexpr int kThicknessDefect = 13;
constexpr int kCalibration = 14;
constexpr int kRigidity = 16;
constexpr int kShort = 17;
constexpr int kSlitEdges = 18;
constexpr int kSlitSwitches = 19;
constexpr int kMatrixRow = 20;
constexpr int kBlockName = 21;
constexpr int kBlockLength = 22;
constexpr int kFlagByte = 24;
constexpr int kBlockEnabled = 25;
constexpr int kResolutions = 32;          // time-of-flight, X and Y resolution of a detector layer
constexpr int kSettingNucleus = 33;
constexpr int kMassMethod = 43;
constexpr int kMassDataBase = 44;
constexpr int kMassFormula = 45;
constexpr int kMainIngredient = 47;
constexpr int kExcitationRegion = 49;
constexpr int kCurvedProfileInside = 51;
constexpr int kCurvedProfileText = 52;
constexpr int kSettingOnBeam = 54;
constexpr int kHighOrderCount = 63;
constexpr int kHighOrderLine = 64;
constexpr int kCustomShapeInside = 67;
constexpr int kCustomShapeText = 68;
constexpr int kDifferentialCount = 74;
constexpr int kGate = 75;
constexpr int kGateComponent = 76;
constexpr int kFieldFitting = 78;
} // namespace valuekind

// File modes of a section.
namespace filemode {
constexpr int kDocument = 0;        // documents only
constexpr int kBoth = 1;            // documents and configurations
constexpr int kNever = 3;           // never written
constexpr int kCurvedProfile = 5;   // a wedge's embedded curved profile
constexpr int kCustomShape = 6;     // a wedge's embedded custom shape
} // namespace filemode

// One key row of the file format: key, value kind, format, unit and comment texts (null: none). The texts
// are the file's Latin-1 bytes.
struct SchemaRow {
    const char* key;
    int kind;
    const char* format;
    const char* unit;
    const char* comment;
};

// The rows of one section of the file format.
struct SchemaRowTable {
    const char* name;
    std::span<const SchemaRow> rows;
};

struct SchemaEntry {
    std::string key;
    int kind = 0;
    SchemaTarget target;
    const char* format = nullptr;    // for a compound ingredient: its index "0".."4"
    const char* unit = nullptr;
    const char* comment = nullptr;
    // Run after a value of this entry was read and applied.
    std::function<void()> afterRead;

    SchemaEntry() = default;
    SchemaEntry(const SchemaRow& row)
        : key(row.key), kind(row.kind), format(row.format), unit(row.unit), comment(row.comment)
    {
    }
};

struct SchemaSection {
    std::string name;
    int fileMode = filemode::kBoth;
    std::vector<SchemaEntry> entries;

    int EntryCount() const { return static_cast<int>(entries.size()); }
    // The entry of that key (exact text), first in schema order; null when none.
    SchemaEntry* Find(std::string_view key);
};

struct DocumentSchema {
    // The most sections one pass lays out. The storage for them is reserved once, so that sections added
    // while a pass walks the schema (a block's high-order lines) leave the others where they are.
    static constexpr int kMaxSections = 38;

    DocumentSchema() { sections.reserve(kMaxSections); }

    std::vector<SchemaSection> sections;
    int crossSectionsIndex = -1;   // the [cross sections] section of the pass, -1 none
    int calculationsIndex = -1;    // the [Calculations] section of the pass, -1 none
    // [cs_file] "UserDiffCS": the number of user differential cross sections in the document.
    int userDiffCount = 0;

    // The section of that name (exact text); null when none.
    SchemaSection* Find(std::string_view name);
    // Appends a section built from rows (every entry unbound) and returns it; null when the schema already
    // holds kMaxSections sections.
    SchemaSection* AddSection(std::string name, int fileMode, std::span<const SchemaRow> rows);
};

// Frees every section: the next build lays the schema out again from its first section.
void FreeSchema(DocumentSchema& schema);
// The same for the sections of a block.
inline void FreeBlockSchema(DocumentSchema& schema) { FreeSchema(schema); }

// The key rows of a global section ("general", "OpticsBeam", ...) or of a block section by its suffix
// ("General", "DipoleSettings", "EffStruct" for the three delay sections); empty when there is none.
std::span<const SchemaRow> GlobalSchemaRows(std::string_view section);
std::span<const SchemaRow> BlockSchemaRows(std::string_view suffix);
// All global sections of the file format, in file order.
std::span<const SchemaRowTable> GlobalSchemaRowTables();
std::span<const SchemaRowTable> BlockSchemaRowTables();

} // namespace zefo
