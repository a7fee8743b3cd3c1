#pragma once
// GaussRandom (random_numbers.h) inline, for the loops that draw at every step (the Monte Carlo's matter
// steps): mean + sigma * (U1 + ... + U12 - 6); mean itself, without drawing, when sigma is not positive.
#include "numerics/random_numbers.h"

namespace zefo {

inline double GaussRandomInline(RandomGenerator& gen, double mean, double sigma)
{
    if (!(sigma > 0.0))
        return mean;
    return mean + sigma * gen.twelveUniformsLessSix();
}

} // namespace zefo
