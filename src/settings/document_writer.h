#pragma once
// Writing documents (.zpp) and configurations (.zcn) from the program's state, in the layout the reader
// takes back: the version line, the global sections, one part per block behind the fixed stripper, and
// for a document the user's differential cross sections and the table of calculated fragments. Lines end
// in CR LF, as the files always have. A file is written whole to a temporary file and put in place of the
// old one only when that succeeded, so a failed save never destroys a document.
#include "base/result.h"
#include "settings/entry_codec.h"

#include <cstdio>
#include <string>

namespace zefo {

class CSfile;
class CalcBlock;
class CalculatedFragmentStore;
struct DocumentFileContext;
struct DocumentSchema;

// The first line of every document and configuration.
inline constexpr const char* kDocumentVersionLine = "Version 10.1.71";
// The most blocks behind the fixed stripper a file can hold (its "BlockStructure" text).
inline constexpr int kMaxUserBlocks = 299;

// Writes the document (fileKind filekind::kDocument) or configuration (kConfiguration) to path. 1 when it
// is written; -1 (with the reason) when it could not be written, the old file then being untouched, or
// when the line holds more than kMaxUserBlocks blocks (nothing is then changed or written).
[[nodiscard]] Result<int> WriteDocumentFile(DocumentFileContext& context, const std::string& path, int fileKind);

// The text WriteDocumentFile puts into the file, with the same changes to the state (the store sorted, the
// user cross sections written to their own file or attached, the [general] texts renewed). fileName: the
// path written as [general] "File". Empty, with error set, for a line of more than kMaxUserBlocks blocks.
std::string DocumentFileText(DocumentFileContext& context, const std::string& fileName, int fileKind,
                             std::string* error = nullptr);

// The sections of the schema: 1; -1 when a header could not be written; -2 when an entry line could not.
// blockPart: the schema is a block's (a configuration leaves out its General "B-fitting").
// digits: the file's, or whole numbers for a text that must read back exactly.
int WriteSections(std::FILE* file, const DocumentSchema& schema, const CSfile& crossSections, int fileKind,
                  bool blockPart, NumberDigits digits = NumberDigits::kFile);
// The [cross sections] rows of the items: 1; 0 when the items are kept in their own file; -1 on a failed
// write.
int WriteUserCrossSectionRows(std::FILE* file, const CSfile& crossSections,
                              NumberDigits digits = NumberDigits::kFile);
// One [DiffCS....] section per item that carries a differential cross section: 1, or the negative number
// of the line that failed (-1 header, -7 owner, -3 file name, -4 comment, -5 excitations, -6 point count).
int WriteUserDiffCrossSections(std::FILE* file, const CSfile& crossSections,
                               NumberDigits digits = NumberDigits::kFile);
// One row per stored fragment with a value per result column of the line: 1, or -1 on a failed write.
int WriteCalculationRows(std::FILE* file, const CalculatedFragmentStore& store, const CalcBlock& columns);

} // namespace zefo
