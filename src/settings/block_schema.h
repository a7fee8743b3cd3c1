#pragma once
// The sections of one block of the beam line in a document or configuration. Their names are the block
// prefix (kind letter, running number within the kind, "_": "D2_") and a suffix ("DipoleSettings"); which
// sections a block has depends on its kind and, when writing, on a few of its settings.
#include <string>

namespace zefo {

class BLOCK;
class BLOCK_Optic;
struct DocumentSchema;
struct SchemaSection;

// "D2_": the kind letter and the block's number among the blocks of its kind, counted from numberingStart
// (blocks appended from another file) or, without one, its running number in the line.
std::string BlockSectionPrefix(const BLOCK& block, const BLOCK* numberingStart);

// The number of General entries the block has: 17 with a rigidity of its own; 15 for a drift when reading,
// or when it is a beam-line section (kind 0) with quadrupoles drawn after it; 11 for the other optical
// blocks; 3 for matter blocks.
int GeneralEntryCount(const BLOCK& block, bool writing);

// Lays out the block's sections from the schema's first section and binds them to the block. Reading
// (writing false) lays out the largest set a block of its kind can have; the high-order lines are added
// while reading, when the General key "ThirdOrder" gives their count.
void BuildBlockSchema(DocumentSchema& schema, BLOCK& block, const BLOCK* numberingStart, bool writing);

// Appends (or renews) the section of the block's high-order lines: count entries "Line0000", "Line0001",
// ... whose values are appended to the block's list. Returns the section; null when the schema is full.
SchemaSection* AddHighOrderSection(DocumentSchema& schema, BLOCK_Optic& block, int count,
                                   const std::string& sectionName);

// The targets of the slits, optics, optics2 and AngAcceptance sections.
void SetSlitTargets(SchemaSection& section, BLOCK& block);
void SetOpticsRowTargets(SchemaSection& section, BLOCK_Optic& block);
void SetSecondOrderRowTargets(SchemaSection& section, BLOCK_Optic& block);
void SetAcceptanceTargets(SchemaSection& section, BLOCK_Optic& block);

} // namespace zefo
