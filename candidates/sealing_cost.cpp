/*
 * Fixes at compile time what sealing a list costs.
 */
#include "sealing_cost.h"

namespace candidates {

SealingCost buildSealingCost()
{
#ifdef SEAL_WITH_TEST_COST
    return kTestCost;
#else
    return kStandardCost;
#endif
}

} // namespace candidates
