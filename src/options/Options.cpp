/*
 * Gives callers a reference to the Options that Installed supplies.
 */
#include "options/Options.h"

#include "base/installed.h"

namespace zefo {

Options& CurrentOptions() { return Installed<Options>::get(); }

} // namespace zefo
