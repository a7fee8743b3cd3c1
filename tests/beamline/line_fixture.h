#pragma once
// Helpers for tests that build beam lines.
#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/line_in_force.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zefo::test {

// The names of the line's blocks, head to tail.
inline std::vector<std::string> Names(const BeamLine& line)
{
    std::vector<std::string> names;
    for (const BLOCK* b = line.head(); b; b = b->GetNext())
        names.emplace_back(b->GetName());
    return names;
}

// Walking back from the tail meets the same blocks as walking forward from the head.
inline void ExpectLinksConsistent(const BeamLine& line)
{
    std::vector<const BLOCK*> forward;
    for (const BLOCK* b = line.head(); b; b = b->GetNext())
        forward.push_back(b);
    std::vector<const BLOCK*> backward;
    for (const BLOCK* b = line.tail(); b; b = b->GetPrevious())
        backward.insert(backward.begin(), b);
    EXPECT_EQ(forward, backward);
    if (!forward.empty()) {
        EXPECT_EQ(line.head()->GetPrevious(), nullptr);
        EXPECT_EQ(line.tail()->GetNext(), nullptr);
    }
}

// A new block of the kind at the end of the line in force.
inline BLOCK* Append(int kind, const char* name = nullptr) { return CreateBlock(kind, name, nullptr); }

} // namespace zefo::test

namespace zefo::test {

// Appends one block per kind letter ("TRWMADNSOHEGCKBLZF") to the line in force and returns every block
// of the line, target and stripper first. A lower-case letter makes the block disabled.
inline std::vector<BLOCK*> BuildLine(const char* letters)
{
    for (const char* c = letters; *c; ++c) {
        const bool disabled = *c >= 'a' && *c <= 'z';
        const char letter = disabled ? static_cast<char>(*c - 'a' + 'A') : *c;
        BLOCK* block = Append(BlockKindFromLetter(letter));
        if (block && disabled)
            block->SetEnabled(false);
    }
    std::vector<BLOCK*> blocks;
    for (BLOCK* b = CurrentBeamLine().head(); b; b = b->GetNext())
        blocks.push_back(b);
    return blocks;
}

} // namespace zefo::test
