#pragma once
// The entry lines of documents and configurations: how each value kind is written after the key and read
// back. A line carries the key right-aligned to column 24, "=" in column 26, the value from column 28, the
// unit from column 49 and "; " with the comment from column 66 (columns counted from 1). Texts are the
// file's bytes (Latin-1 or UTF-8), kept as they are so that a file read and written again is unchanged; a
// text that holds a ';', begins or ends with a blank or begins with '"' is written between double quotes,
// so that it reads back as it was.
#include <string>
#include <string_view>

namespace zefo {

struct SchemaEntry;
struct SchemaSection;

// Columns (0-based) of the parts of an entry line.
inline constexpr std::size_t kKeyEndColumn = 23;      // last character of the key
inline constexpr std::size_t kEqualsColumn = 25;
inline constexpr std::size_t kValueColumn = 27;
inline constexpr std::size_t kUnitColumn = 48;
inline constexpr std::size_t kCommentColumn = 65;

// Results of FormatEntryLine.
namespace entryline {
constexpr int kLine = 1;                 // the line is in the output text
constexpr int kCurvedProfile = 5;        // the wedge's curved profile writes its own text here
constexpr int kCustomShape = 6;          // the same for its custom shape
constexpr int kIngredientUnused = -1;
constexpr int kNoWrittenForm = -2;       // also: an entry whose target is not bound
constexpr int kIngredientIndex = -3;     // the ingredient index of the format is outside 0..4
constexpr int kFittingUnused = -7;       // a field-fitting record whose use value is 0
constexpr int kNotOnBeam = -777;         // the setting fragment is not the beam
} // namespace entryline

// How written numbers are printed: with the digits of the file format (documents and configurations), or
// whole, so that a text read back gives the same values bit for bit (a calculation's worker sessions take
// their set-up so).
enum class NumberDigits { kFile, kExact };

// The printf format a written number takes: format itself, or with every floating conversion exact.
std::string WrittenNumberFormat(const char* format, NumberDigits digits);

// The entry's line without its line feed, into line. Returns entryline::kLine when there is one; the
// other results say why there is none, or that a wedge profile writes itself in its place.
int FormatEntryLine(const SchemaEntry& entry, std::string& line, NumberDigits digits = NumberDigits::kFile);

// Applies the value of an entry line. afterEquals: the text behind the line's first "=", including its
// line feed when it has one (a last line of a file may have none). The value begins at the first non-blank
// and ends at the first ';', line feed or the end of the text; numbers are read as far as they go. A text
// is cut to the characters its target holds, then loses the blanks at its end; one written between double
// quotes (see above) is taken as written, without its quotes.
// fileVersion: s_version::Number of the file's version (slit edges of old files have the other sign).
// A value with a number that is not finite ("nan", "1e400"), beyond an int, or outside what its field
// accepts (IntTarget's range) is not applied: the entry keeps its value and the reason is returned
// ("\"1e400\" is not a finite number; the value in force is kept"). A slit line cut short is applied as far
// as it goes, its missing limits stay as they were, and that is returned. Empty when the value was applied
// whole or the entry has no target.
std::string ApplyEntryValue(const SchemaEntry& entry, std::string_view afterEquals, int fileVersion);

// The entry a line's key part (the text before its first "=") stands for: the first entry whose key equals
// the key part without its surrounding blanks, else the first, in schema order, whose key occurs in it
// (case-sensitive); null when none does.
SchemaEntry* FindEntryForKeyPart(SchemaSection& section, std::string_view keyPart);

// One line of a section: finds its entry, applies the value and runs the entry's after-read action (not
// for a refused value). Returns the entry, or null for a line without "=" or whose key part matches no
// entry. refusal, when given, receives ApplyEntryValue's answer (empty when the value was applied whole).
SchemaEntry* ReadEntryLine(SchemaSection& section, std::string_view line, int fileVersion,
                           std::string* refusal = nullptr);

} // namespace zefo
