#pragma once
// The buffers of the transform fold (distribution::FoldMany): the entry lists, the re-binned entries, the
// spectra and the transform tables of the last size. A caller that folds over and over (the transport
// folds a dozen times per fragment) keeps one and passes it in, so that its folds allocate nothing once
// the buffers have their sizes; the results are the same as those of a fold without it.
#include "numerics/distribution.h"
#include "numerics/distribution_fourier.h"

#include <array>
#include <optional>
#include <vector>

namespace zefo {

class FoldWorkspace {
public:
    // The Hartley tables and the inverse transform's factors of one transform size.
    struct Transforms {
        int size = 0;
        std::vector<double> cosTable, sinTable;
        std::vector<int> powers;
        std::vector<Complex> twiddles, conjugates;
    };
    // The tables for n points (a power of two): those of the last few sizes are kept, so that folds that
    // alternate between grids (the energy steps fold on two) do not make them again. samples gets n values.
    const Transforms& prepareTransforms(int n);
    // slot as a copy of d: made on first use, assigned (in its own storage) after that.
    static distribution& copyInto(std::optional<distribution>& slot, const distribution& d)
    {
        if (slot)
            slot->Assign(d);
        else
            slot.emplace(d);
        return *slot;
    }

    std::vector<distribution*> entries;   // the fold's entries (the folding distribution replaced by self)
    std::vector<distribution*> wide;      // the entries wider than the delta threshold
    std::vector<double> centres;          // the centre each entry was shifted from
    std::optional<distribution> self;     // the folding distribution when it is one of its own entries
    std::optional<distribution> entry;    // one entry re-binned onto the result's grid
    std::optional<distribution> trimmed;  // the result before it is trimmed to its significant range
    std::vector<double> values;           // re-binned values before they replace an entry's
    std::vector<Complex> product, spectrum;
    std::vector<double> samples;

private:
    static constexpr int kKeptSizes = 3;
    std::array<Transforms, kKeptSizes> m_transforms;
    int m_nextTransforms = 0;   // the slot the next new size takes
};

} // namespace zefo
