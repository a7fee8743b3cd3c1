#include "nucdata/fission_fragment_properties.h"

#include "nucdata/nuclide_status_grids.h"

namespace zefo {

int IsFissionFragmentAvailable(const Celement& nucleus) { return IsotopeStatus(nucleus) > 0 ? 1 : 0; }

} // namespace zefo
