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
    // The transform tables of n points (a power of two of 4 or more; shared by every fold of the process,
    // made on first use), with samples and inverse sized to n.
    const TransformTables& prepareTransforms(int n);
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
    std::vector<Complex> product, spectrum;   // points 0 .. n/2 of the spectra
    std::vector<double> samples;              // the forward transform's work
    std::vector<Complex> inverse;             // the inverse transform's work
    // The splines of the last entries re-binned by spline: the transport folds the same few entries again
    // and again (a block's contributions, each left out in turn), and an entry's spline depends on its
    // values and step alone.
    struct KeptSpline {
        double step = 0.0;            // |step|
        std::vector<double> values;   // the entry's n + 1 values
        std::vector<double> spline;   // what PrepareSpline made of them
    };
    std::array<KeptSpline, 8> splines;
    std::size_t nextSpline = 0;       // the slot the next new spline takes

private:
    const TransformTables* m_tables = nullptr;   // those of the last size
};

} // namespace zefo
