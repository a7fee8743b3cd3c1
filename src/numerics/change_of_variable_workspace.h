#pragma once
// The buffers of a change of variable (distribution2::ChangeVariable and the conversions between momentum
// and energy built on it): the working copy, the inverse map, the result and the new variable's values. A
// caller that converts over and over (the energy steps convert four times per fragment) keeps one and
// passes it in, so that its conversions allocate nothing once the buffers have their sizes; the results
// are those of a conversion without it.
#include "numerics/distribution2.h"

#include <optional>
#include <vector>

namespace zefo {

struct ChangeOfVariableWorkspace {
    // slot as a copy of d (a plain distribution lays its grid on its bins): made on first use, assigned
    // (in its own storage) after that.
    template <class Source>
    static distribution2& copyInto(std::optional<distribution2>& slot, const Source& d)
    {
        if (slot)
            slot->Assign(d);
        else
            slot.emplace(d);
        return *slot;
    }

    std::optional<distribution2> copy;      // the distribution converted
    std::optional<distribution2> inverse;   // the inverse map x(u)
    std::optional<distribution2> result;    // the density on the new variable's grid
    std::vector<double> u;                  // the new variable at the grid points
};

} // namespace zefo
