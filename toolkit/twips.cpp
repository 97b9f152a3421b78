/*
 * Converts between twips and whole pixels by one ratio.
 */
#include "toolkit/twips.h"

#include <cmath>

namespace toolkit {

int pixelsFromTwips(Twips twips)
{
    // Halves round away from zero.
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

Twips twipsFromPixels(int pixels)
{
    return static_cast<Twips>(pixels) * kTwipsPerPixel;
}

} // namespace toolkit
