#pragma once
// One measured quantity of the Monte Carlo transmission at a place in the line: a plot axis or the quantity
// of a gate. The quantity kinds 0..31 are those of McBlockValues (beamline/block_records.h); kinds 16 (time
// of flight, ns) and 17 (path length, m) are differences between a START and a STOP block, every other kind
// is taken at one block. The blocks are kept as references that go stale when the line changes, and as the
// "%c%d" texts a document stores ("D2"), resolved once the document's blocks are read.
#include "beamline/BlockRef.h"

#include <array>
#include <cstdint>

namespace zefo {

class BLOCK;
struct LineSetup;

namespace mckind {
inline constexpr int kX = 0, kXangle = 1, kY = 2, kYangle = 3, kDpP = 4, kRadial = 5, kAngle = 6;
inline constexpr int kEnergy = 7, kTKE = 8, kMomentum = 9, kBrho = 10, kErho = 11, kEnergyLoss = 12;
inline constexpr int kRange = 13, kEnvelope = 14, kDeposition = 15, kTimeOfFlight = 16, kLength = 17;
inline constexpr int kVelocity = 18, kVelocityZ = 19, kVelocityX = 20, kVelocityY = 21, kVelocityXY = 22;
inline constexpr int kMass = 23, kA = 24, kZ = 25, kN = 26, kq = 27, kZminusQ = 28, kAoverQ = 29;
inline constexpr int kAminus2q = 30, kAminus3q = 31;
inline constexpr int kCount = 32;
// Kinds 16 and 17 are differences between the START and the STOP block.
constexpr bool IsDifference(int kind) { return kind == kTimeOfFlight || kind == kLength; }
} // namespace mckind

class TransPlot_component {
public:
    static constexpr int kBlock = 0, kStart = 1, kStop = 2;
    static constexpr int kTextLength = 5;   // characters of a block text
    using BlockText = std::array<char, kTextLength + 1>;

    TransPlot_component() = default;
    // Clears the RF flag and the three texts.
    TransPlot_component(int kind, BlockRef block, BlockRef start, BlockRef stop);

    void Assign(const TransPlot_component& other) { *this = other; }
    // The three texts become empty.
    void ClearBlockTexts();
    // Each reference from its text: the first block from the stripper on, enabled or not and passing over
    // fitting constraints, whose kind letter is the text's first character and whose number within its
    // kind is the rest; the stripper for an empty or unresolvable text.
    void ResolveBlocks(const LineSetup& setup);
    // The text as it is stored ("D12"); at most five characters are kept.
    void SetBlockText(int which, const char* text);
    const char* BlockTextOf(int which) const { return texts[static_cast<std::size_t>(which)].data(); }

    BLOCK* Block(int which) const { return refs[static_cast<std::size_t>(which)].get(); }
    void SetBlock(int which, BlockRef ref) { refs[static_cast<std::size_t>(which)] = ref; }
    // The references the kind needs: START and STOP for the differences, the block for the others.
    bool Needs(int which) const { return mckind::IsDifference(kind) ? which != kBlock : which == kBlock; }

    bool operator==(const TransPlot_component&) const = default;

    int kind = 0;
    std::uint8_t rfFlag = 0;   // kind 16: fold the flight time with the accelerator RF period
    std::array<BlockRef, 3> refs{};
    std::array<BlockText, 3> texts{};
};

} // namespace zefo
