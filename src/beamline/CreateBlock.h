#pragma once
// The one way the rest of the program makes blocks.

namespace zefo {

class BLOCK;
class BeamLine;

// A new block of the kind (0..17) linked into the line behind insertAfter (a block of that line), or at
// its end when insertAfter is null, owned by the line; null, and nothing created, for any other code.
// Without a name the block gets its default numbered name. Matter blocks start as beryllium (target,
// stripper, wedge), silicon (material) or tungsten (Faraday cup).
BLOCK* CreateBlock(BeamLine& line, int kind, const char* name, BLOCK* insertAfter);

} // namespace zefo
