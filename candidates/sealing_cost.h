#pragma once

#include "list_format.h"

namespace candidates {

// What the list tools of this build seal with: kStandardCost, unless the
// build is one for tests alone (SEAL_WITH_TEST_COST), whose lists open in
// microseconds and protect nothing.
SealingCost buildSealingCost();

} // namespace candidates
