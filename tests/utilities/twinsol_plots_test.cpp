#include "utilities/twinsol_plots.h"

#include <gtest/gtest.h>
