#include "nucdata/fission_fragment_properties.h"

#include "nucdata/NuclearData.h"
#include "nucdata/nuclide_status_grids.h"

#include <functional>

namespace zefo {

int IsFissionFragmentAvailable(const NuclearData& data, const Celement& nucleus)
{
    if (IsotopeStatus(data, nucleus) > 0)
        return 1;
    const std::function<bool(const Celement&)>& sources = data.fissionSources;
    return sources && sources(nucleus) ? 1 : 0;
}

} // namespace zefo
