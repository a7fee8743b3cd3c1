#include "reactions/fission/s_fission_shell.h"

#include "options/s_option.h"

namespace zefo {

std::array<s_fission_shell, 2> FissionShellsFromOptions(const s_option& option)
{
    return {{
        {option.Fission_N0, option.Fission_dU0, option.Fission_C0, option.Fission_cpol0, option.Fission_width0},
        {option.Fission_N1, option.Fission_dU1, option.Fission_C1, option.Fission_cpol1, option.Fission_width1},
    }};
}

} // namespace zefo
