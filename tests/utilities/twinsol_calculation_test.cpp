#include "utilities/twinsol_calculation.h"

#include <gtest/gtest.h>
