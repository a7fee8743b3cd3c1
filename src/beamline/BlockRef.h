#pragma once
// A block kept outside the line (by a window, a gate, a plot axis): valid only while the line has not
// changed since (BeamLine::Generation), because an editor, a file or a calculation that adds a block for a
// while may have deleted it meanwhile, and a new block may have taken its memory.

namespace zefo {

class BLOCK;
struct LineSetup;

class BlockRef {
public:
    BlockRef() = default;
    // setup: not owned, outlives the reference (the session's).
    BlockRef(const LineSetup& setup, BLOCK* block);
    // The block, or null once the line has changed.
    BLOCK* get() const { return stale() ? nullptr : m_block; }
    bool stale() const;
    bool operator==(const BlockRef&) const = default;

private:
    const LineSetup* m_setup = nullptr;
    BLOCK* m_block = nullptr;
    unsigned long long m_generation = 0;
};

} // namespace zefo
