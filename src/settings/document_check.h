#pragma once
// Whether a document or configuration can be read without harm. The reader changes much of the program's
// state as it goes, so it checks the text first and changes nothing when the file is damaged or foreign:
// not text, a broken section header, no [general] section, a block without its sections (a file cut
// short) or a count that asks for absurd amounts of memory or time.
#include "base/result.h"

#include <string>

namespace zefo {

class DocumentText;

// Failure code of the readers for a file they refuse.
inline constexpr int kUnreadableDocument = -2;

// Sizes the reader holds to.
inline constexpr std::size_t kMaxBlockLetters = 299;   // of [general] "BlockStructure"
inline constexpr long kMaxHighOrderLines = 9999;      // General "ThirdOrder" (lines "Line0000".."Line9998")
inline constexpr long kMaxUserDiffCount = 9999;       // [cs_file] "UserDiffCS": one per cross-section item
inline constexpr long kMaxDifferentialPoints = 100000;   // "NofPoints" of a [DiffCS....] section
inline constexpr long kMaxDistributionPoints = 100000;   // "NP simple", "NP charge states", "NP sec.reactions"
inline constexpr long kMaxWedgePoints = 1024;            // "NP wedge": the points a degrader profile holds

// The kind letters of [general] "BlockStructure" (its first 299 characters) that name blocks, in order.
// An empty text, "n" (written for none) and "NULL" name none.
std::string BlockLettersOf(std::string_view blockStructure);

struct DocumentOutline {
    std::string blockLetters;   // the blocks to create, by kind letter
};

// Checks the text the reader is about to read. fileKind: filekind::kDocument or kConfiguration (which
// sections are read). appending: the blocks are appended, so their sections are numbered from the first
// of them (D1_, D2_, ...) rather than behind the line's own target T1 and stripper R1. The error (code
// kUnreadableDocument) names the file, the line and what is wrong.
[[nodiscard]] Result<DocumentOutline> CheckDocumentText(const DocumentText& text, int fileKind, bool appending);

} // namespace zefo
