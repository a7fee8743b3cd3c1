/*
 * Opens a nucleus or an element in a web service through the user hooks. Each look-up takes an
 * address from the program's link table and passes it to one shared helper, which returns false
 * without opening anything for an empty address.
 */
#include "radioactivity/nuclide_lookups.h"

#include "platform/ExternalLinks.h"
#include "platform/user_hooks.h"

#include <string>

namespace zefo {

namespace {

bool openLookupAddress(int Z, const std::string& address)
{
    // Z = 0 is the free neutron, which the services list under no element.
    if (Z < 1 || address.empty())
        return false;
    return Hooks().openDocument(address);
}

} // namespace

bool OpenNudatNuclide(int Z, int N) { return openLookupAddress(Z, ProgramExternalLinks().NndcNucleus(Z, N)); }

bool OpenNudatChain(int Z) { return openLookupAddress(Z, ProgramExternalLinks().NndcChain(Z)); }

bool OpenJaeaNuclide(int Z, int A) { return openLookupAddress(Z, ProgramExternalLinks().JaeaNucleus(Z, A)); }

bool OpenToiNuclide(int Z, int A) { return openLookupAddress(Z, ProgramExternalLinks().TableOfIsotopes(Z, A)); }

} // namespace zefo
