#include "base/installed.h"

#include <cstdio>
#include <cstdlib>

namespace zefo {

void NoContextInstalled(const char* what)
{
    std::fprintf(stderr,
                 "No %s is installed: the program's start-up installs the session; a test installs the "
                 "contexts it needs (ScopedSession for the whole session).\n",
                 what);
    std::abort();
}

} // namespace zefo
