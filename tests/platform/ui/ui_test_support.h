#pragma once
// Kept for the tests that include it from here; the helpers live in tests/support.
#include "support/ui_test_support.h"
