#include "utilities/twinsol_file.h"

#include <gtest/gtest.h>
