#pragma once
// What the block optical matrix dialog decides without a window. An optical block's own first-order
// matrix L and the line's cumulative matrix G = L x P up to it, where P is the cumulative matrix of the
// nearest enabled optical block before it (the unit matrix without one), taken once when the dialog
// opens. The dialog edits one of L and G and computes the other in the unit it shows; it changes the
// block live, so the model keeps what Cancel puts back: the own first-order matrix, the six own
// second-order matrices, the high-order list, both order flags and the linked map name.
#include "numerics/HighOrderElement.h"
#include "numerics/OPTICAL_MATRIX.h"

#include <optional>
#include <string>
#include <vector>

namespace zefo {

class BLOCK_Optic;

class BlockMatrixModel {
public:
    explicit BlockMatrixModel(BLOCK_Optic& block);   // block: not owned

    BLOCK_Optic& Block() const { return m_block; }
    // P, in mm.
    const OPTICAL_MATRIX& PreviousGlobal() const { return m_previousGlobal; }
    bool HasPreviousOpticalBlock() const { return m_hasPrevious; }

    // G = L x P with P taken to L's unit; the result carries L's units flag.
    OPTICAL_MATRIX GlobalFromLocal(const MATRIX& L) const;
    // L = G x P^-1 with P^-1 taken to G's unit; the result carries G's units flag.
    OPTICAL_MATRIX LocalFromGlobal(const MATRIX& G) const;

    // The block as it was when the model was made.
    const OPTICAL_MATRIX& SavedFirstOrder() const { return m_savedFirst; }
    const SecondOrderSet& SavedSecondOrder() const { return m_savedSecond; }
    bool SavedSecondOrderFlag() const { return m_savedSecondFlag; }
    bool SavedHighOrderFlag() const { return m_savedHighFlag; }
    // Cancel: the snapshot back into the block (the high-order list only when its flag was set), then the
    // line's cumulative maps recomputed.
    void Restore();

    // OK: the block's own matrix becomes L (converted to mm), its second-order flag the one given, and
    // the line's cumulative maps are recomputed.
    void Accept(const MATRIX& L, bool secondOrder);

    // The cumulative matrix of the last enabled optical block of the line, in mm, with the block's own
    // matrix replaced by L (converted to mm) for the time of the computation; the block and the line are
    // as before afterwards.
    OPTICAL_MATRIX SpectrometerMatrix(const MATRIX& L);

    // Plain drifts, rotations, shifts of the optical axis and RF bunchers: their matrices follow from
    // their settings only.
    static bool IsReadOnlyBlock(const BLOCK_Optic& block);
    // Drifts: (x|d) and (y|d) of the local matrix are never typed.
    static bool IsDispersionLocked(const BLOCK_Optic& block, int row, int column);

private:
    BLOCK_Optic& m_block;
    OPTICAL_MATRIX m_previousGlobal;
    bool m_hasPrevious = false;
    OPTICAL_MATRIX m_savedFirst;
    SecondOrderSet m_savedSecond;
    std::vector<HighOrderElement> m_savedHigh;
    bool m_savedSecondFlag = false;
    bool m_savedHighFlag = false;
    std::optional<std::string> m_savedLink;
};

// The lines of the second-order "view" of a block: the first-order matrix given (local or global, in the
// dialog's unit), the six second-order matrices of the set (own for local, cumulative for global), and
// for the local set with high orders in use the high-order terms with their exponent codes. The block's
// matrices are listed in the unit (0 mm, 1 cm) without being changed.
std::vector<std::string> SecondOrderListing(const BLOCK_Optic& block, bool global, const MATRIX& firstOrder,
                                            int units);
// The listing's title, also the window's caption: Block: "<name>"    Matrices: "LOCAL" (or "GLOBAL").
std::string SecondOrderListingTitle(const BLOCK_Optic& block, bool global);

} // namespace zefo
