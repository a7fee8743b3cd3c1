#include "utilities/twinsol_scan.h"

#include <gtest/gtest.h>
