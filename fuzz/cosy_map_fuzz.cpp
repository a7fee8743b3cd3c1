// Maps of an outside ion-optics code: read into a block as the relink does. A read either takes the whole
// file or leaves the block exactly as it was; what it takes is flagged cm, keeps the unit d row and gives
// only ascending coordinate indices of orders 3 to 5 to the high-order list. UTF-8 byte-order marks in
// front of the file or of any later line change nothing read (one in front of a coefficient line made the
// whole map refused).
#include "beamline/line_in_force.h"
#include "fuzz_support.h"

#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/cosy_map.h"

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace zefo;

namespace {

// What a relink leaves: its result and the block's optics.
struct Relinked {
    int result = 0;
    OPTICAL_MATRIX own;
    SecondOrderSet second;
    std::vector<HighOrderElement> higher;
    bool secondOn = false, highOn = false;
    bool operator==(const Relinked&) const = default;
};

Relinked relinkFrom(const std::filesystem::path& map)
{
    BeamLine line;
    auto* block = static_cast<BLOCK_Optic*>(CreateBlock(line, blockkind::kDipole, "D", nullptr));
    block->SetLinkedMapName(map.c_str());
    Relinked r;
    r.result = ReadLinkedCosyMap(*block, fuzz::Scratch().string());
    r.own = block->OwnMatrix();
    r.second = block->OwnSecondOrder();
    r.higher.assign(block->HighOrderElements().begin(), block->HighOrderElements().end());
    r.secondOn = block->HasSecondOrderMatrix();
    r.highOn = block->HasHighOrderElements();
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::array<int, kCosyMaxOrder> indices{};
        const int k = ParseCosyExponents(line, indices);
        fuzz::Require(k >= kCosyFieldExtraExponent, "map: an exponent code out of range");
        for (int n = 1; n < k && n < kCosyMaxOrder; ++n)
            fuzz::Require(indices[n - 1] <= indices[n] && indices[n] < 6, "map: indices not ascending");
    }

    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "in.map", data, size);   // installs the session too
    const Relinked plain = relinkFrom(in);
    const std::string_view bytes(text);
    for (const std::string& other : {fuzz::OtherByteOrderMarking(bytes), fuzz::WithoutLineStartMarks(bytes)}) {
        const Relinked marked = relinkFrom(fuzz::WriteInput(fuzz::Scratch() / "marked.map", other));
        fuzz::Require(marked == plain, "map: a byte-order mark in front of a line changed what was read");
    }
    BeamLine line;
    auto* block = static_cast<BLOCK_Optic*>(CreateBlock(line, blockkind::kDipole, "D", nullptr));
    block->OwnMatrix()(0, 1) = 3.0;
    block->OwnSecondOrder()[0](1, 0) = 0.5;
    block->SetSecondOrder(true);
    const OPTICAL_MATRIX own = block->OwnMatrix();
    const SecondOrderSet second = block->OwnSecondOrder();

    block->SetLinkedMapName(in.c_str());
    const int result = ReadLinkedCosyMap(*block, fuzz::Scratch().string());
    if (result <= 0) {
        fuzz::Require(result == kCosyMapNoLines || result == kCosyMapShortLine, "map: an unknown code");
        fuzz::Require(block->OwnMatrix() == own && block->OwnSecondOrder() == second &&
                          block->HasSecondOrderMatrix() && block->HighOrderElements().IsEmpty(),
                      "map: a refused file changed the block");
        return 0;
    }
    fuzz::Require(block->OwnMatrix().GetUnits() == kUnitsCentimetre, "map: matrix not in cm");
    for (int j = 0; j < 6; ++j)
        fuzz::Require(block->OwnMatrix()(5, j) == (j == 5 ? 1.0 : 0.0), "map: the d row was written");
    for (const HighOrderElement& e : block->HighOrderElements()) {
        fuzz::Require(e.order >= 3 && e.order <= kCosyMaxOrder && e.row >= 0 && e.row < 5 && e.IsUsable(),
                      "map: a high-order element out of range");
        fuzz::Require(CosyExponentCode(e).size() == 8, "map: an exponent code of another length");
    }
    return 0;
}
