#include "reactions/secondary/Base_SR.h"


#include <memory>

namespace zefo {

double Base_SR::FactorAtTargetThickness(const Celement& nucleus, bool check)
{
    (void)nucleus;
    (void)check;
    return 1.0;
}


} // namespace zefo
