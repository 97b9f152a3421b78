// The rules of a window that the toolkit's core keeps for every backend,
// at the scale of the backend this is built with: each pixel here is one of
// its own, as many twips as it takes at this build's DPI.

#include "backend.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A window placed with a frame guessed before its first show keeps the
// centre of its outer rectangle once the real frame is known: counted in
// twips from the edge as it was set, the nearest pixel, halves away from
// zero.
struct Recentring {
    const char *name;
    std::optional<float> edgeSet; // in pixels, where the edge was last set
    int start;                    // where the outer rectangle starts now
    int guessedSize;
    int realSize;
    int expected;
};

class RecentringTest : public ::testing::TestWithParam<Recentring> {};

TEST_P(RecentringTest, KeepsTheCentreInTwips)
{
    using namespace toolkit::detail;
    const Recentring &r = GetParam();
    const float twipsPerPixel = twipsFromNative(1);
    std::optional<Remembered> edge;
    if (r.edgeSet) {
        const float value = *r.edgeSet * twipsPerPixel;
        edge = Remembered{value, nativePixels(value)};
    }
    EXPECT_EQ(recentredStart(edge, r.start, r.guessedSize, r.realSize), r.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, RecentringTest,
    ::testing::Values(
        // Halving the three pixels the guess was too wide by in whole
        // pixels would leave it at 633.
        Recentring{"anOddDifferenceRoundsAwayFromZero", 632.0f, 632, 664, 661, 634},
        // Counted from the pixel the edge stands on, it would be 634.
        Recentring{"theHalfOfAnEdgeAsSetCounts", 632.5f, 633, 664, 663, 633},
        Recentring{"aFrameWiderThanGuessedMovesOut", 632.0f, 632, 661, 666, 630},
        Recentring{"theGuessRight", 632.5f, 633, 664, 664, 633},
        Recentring{"anEdgeMovedSinceCountsFromWhereItStands", 500.0f, 632, 664, 661, 634},
        Recentring{"anEdgeNeverSetCountsFromWhereItStands", std::nullopt, 632, 664, 661, 634}),
    [](const auto &p) { return std::string(p.param.name); });

} // namespace
