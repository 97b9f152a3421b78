#pragma once

// Places and sizes reach the toolkit in twips, as the windows were designed:
// 1440 to the inch, 15 to a device-independent pixel. Every conversion goes
// through these two functions, so a scaled desktop stays consistent.

namespace toolkit {

using Twips = float;

inline constexpr Twips kTwipsPerPixel = 15.0f;
inline constexpr Twips kTwipsPerPoint = 20.0f;

// The nearest device-independent pixel; halves round away from zero.
int pixelsFromTwips(Twips twips);
Twips twipsFromPixels(int pixels);

// A font's size, in twips, as the program's points are meant on the
// desktop the windows were designed on.
inline constexpr Twips twipsFromPoints(float points)
{
    return points * kTwipsPerPoint;
}

} // namespace toolkit
