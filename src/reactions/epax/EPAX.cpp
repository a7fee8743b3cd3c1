#include "reactions/epax/EPAX.h"

#include "nucdata/Celement.h"

#include <memory>

namespace zefo {

double EPAX::CrossSection(int Z, int A, int model, bool followMechanism)
{
    (void)Z;
    (void)A;
    (void)model;
    (void)followMechanism;
    return 0.0;
}

double EPAX::CrossSectionOf(const Celement& nucleus, int model, bool followMechanism)
{
    return CrossSection(nucleus.GetZ(), nucleus.GetA(), model, followMechanism);
}


} // namespace zefo
