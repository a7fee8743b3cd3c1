#pragma once
// Reading documents (.zpp) and configurations (.zcn) back into the program's state: what a document
// replaces is reset, the global sections are read, the beam line is rebuilt from the block letters of
// [general] "BlockStructure" and every block reads its sections; a document also brings the user's
// differential cross sections and the table of calculated fragments.
//
// A file is checked before anything changes (settings/document_check.h): a damaged or foreign file is
// refused with a message that names the file and the line, and the line, the options, the stores and the
// document texts stay as they were.
#include "base/result.h"

#include <string>

namespace zefo {

class BLOCK;
class BLOCK_Wedge;
class DocumentText;
struct DocumentFileContext;
struct DocumentSchema;

// The version number that counts as newer than any file (the settings subset reads with it).
inline constexpr int kNewestFileVersion = 7008108;

// Reads a document (fileKind filekind::kDocument) or configuration (kConfiguration) from its text.
// fileVersion: s_version::Number of the file's "Version " line, which the caller has judged. progress: a
// line of 29 blocks or more shows the context's progress window. 1 when read; kUnreadableDocument and the
// reason when the file is refused (the state is then unchanged).
[[nodiscard]] Result<int> ReadDocumentFile(DocumentFileContext& context, DocumentText& file, int fileKind,
                                           int fileVersion, bool progress);

// Inserts the blocks of another document or configuration behind insertAfter (none: at the end of the
// line) and reads their sections; the file's section numbers count from its first block. The file's
// [general] texts replace the current ones; nothing else of it is read. 1; -1 when the file names no
// blocks; kUnreadableDocument when it is refused. On a failure nothing has changed.
[[nodiscard]] Result<int> AppendBlocksFromFile(DocumentFileContext& context, DocumentText& file, BLOCK* insertAfter,
                                               int fileVersion);

// Reads the six fission and evaporation sections of a document into the options (the abrasion-fission
// dialog takes them from a document): 1; -1 when the file cannot be opened; kUnreadableDocument when it
// is not a document.
[[nodiscard]] Result<int> ReadSettingsSubset(DocumentFileContext& context, const std::string& path);

// Reads every section of the schema from the text, in schema order (sections the pass adds included).
// fileKind: a configuration skips the sections of documents only.
void ParseSections(DocumentFileContext& context, DocumentText& file, DocumentSchema& schema, int fileVersion,
                   int fileKind);

// Seeks a section from the start of the text (seeksection::kFound, kNotFound, kNoBracket).
int SeekSection(DocumentText& file, const std::string& name);

// Loads the wedge's curved profile (custom shape): from the text at its reading position when the wedge
// keeps it inside the document, else from its own file under the user folder's "degrader" folder. A
// failure is shown in a message box captioned "Block: <name>", and the wedge falls back to a homogeneous
// profile. Returns the profile reader's result (0 or more on success; -1001 without a file name).
int LoadWedgeCurvedProfile(DocumentFileContext& context, BLOCK_Wedge& wedge, DocumentText* file);
int LoadWedgeCustomShape(DocumentFileContext& context, BLOCK_Wedge& wedge, DocumentText* file);

// Reads the [DiffCS0000] ... sections the schema's differential count names and gives each to its
// cross-section item. Returns the number attached.
int ReadUserDiffCrossSections(DocumentFileContext& context, DocumentText& file, const DocumentSchema& schema);

} // namespace zefo
