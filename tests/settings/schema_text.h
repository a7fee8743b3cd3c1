#pragma once
// Walking a schema over an in-memory text, as the document reader and writer walk a file: sections in
// schema order, each "[name]", its entry lines and an empty line.
#include <map>
#include <string>
#include <string_view>

namespace zefo {
struct DocumentSchema;
}

namespace zefo::test {

// The sections of the schema as a file holds them. An embedded wedge profile is written as the line
// "<profile>" or "<custom shape>".
std::string WriteSchemaText(const DocumentSchema& schema);
// Reads every section of the schema from the text: a section runs from its header line to the next line
// that begins with "[". Embedded profile sections are skipped.
void ReadSchemaText(DocumentSchema& schema, std::string_view text, int fileVersion = 1001071);

// Gives every bound entry of the schema a value other than the one it holds (a switch is turned over, a
// number moved, a text lengthened, a nucleus or material replaced), as a user who changes everything the
// dialogs offer would. An unbound entry is a failure, except the mass-table choice of a state without a
// mass holder.
void ChangeEveryValue(DocumentSchema& schema);

// The entry lines of a written text by "section/key" (a repeated key gets "#2", "#3", ...).
std::map<std::string, std::string> EntryLines(std::string_view text);

} // namespace zefo::test
