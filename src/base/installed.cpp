/*
 * Both handlers print the context's name and end the process, so a caller such as Installed::get
 * never goes on to use a null context.
 */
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
    // abort ends the process without running destructors or exit handlers.
    std::abort();
}

void ContextOnWorkerThread(const char* what)
{
    std::fprintf(stderr,
                 "The %s in force was used on a worker thread of a parallel calculation: a worker calculates "
                 "with the contexts it is given as arguments, none is in force on its thread.\n",
                 what);
    std::abort();
}

} // namespace zefo
