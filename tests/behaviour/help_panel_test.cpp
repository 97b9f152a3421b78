// The help panel's behaviour, on whichever backend this is built with: its
// first use by a tick or a click, where its load and each tick put it, the
// toggle, following a query window moved from outside, and a panel moved or
// closed from outside.

#include "program_fixture.h"

#include <string>
#include <vector>

using app::Form1;
using app::Form2;
using namespace behaviour;
namespace driver = toolkit::testing;

namespace {

// Brace initialisers fill this in the order left, top, width, height, so reordering the fields
// would silently change every rectangle below.
struct Rect {
    float left, top, width, height;
};

void placeForm1(const Rect &r)
{
    Form1->setLeft(r.left);
    Form1->setTop(r.top);
    Form1->setWidth(r.width);
    Form1->setHeight(r.height);
}

// Docked means that the panel's left edge is the query window's right edge and that their tops are
// level. Size is left out, since later ticks don't keep it in step.
void expectDocked()
{
    EXPECT_EQ(Form2->left(), Form1->left() + Form1->width());
    EXPECT_EQ(Form2->top(), Form1->top());
}

} // namespace

using PanelTest = ProgramTest;

// The panel rectangle is written out as literals: left is form1's left plus width, the top and
// height are form1's, and the width is half. For a width of 9195 at 3000, that is 12195 and
// 4597.5, with the half kept.
struct Docking {
    const char *name;
    Rect form1;
    Rect panel;
};

class DockingTest : public PanelTest, public ::testing::WithParamInterface<Docking> {};

TEST_P(DockingTest, TheFirstTickLoadsThePanelHiddenAndDocked)
{
    // The window must be placed before the tick, because the panel takes its size from it only
    // when it loads.
    placeForm1(GetParam().form1);
    ASSERT_FALSE(Form2.isLoaded());
    driver::tick(Form1->Timer1);
    ASSERT_TRUE(Form2.isLoaded());
    EXPECT_FALSE(Form2->isVisible());
    const Rect &panel = GetParam().panel;
    EXPECT_EQ(Form2->left(), panel.left);
    EXPECT_EQ(Form2->top(), panel.top);
    EXPECT_EQ(Form2->width(), panel.width);
    EXPECT_EQ(Form2->height(), panel.height);
}

// The last case expects 36180 and -600 unchanged, so docking must not pull the panel back onto the
// screen. GoogleTest needs the names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Places, DockingTest,
    ::testing::Values(
        Docking{"designedSize", {3000, 2000, 9180, 5505}, {12180, 2000, 4590, 5505}},
        Docking{"oddWidthGivesAHalfTwip", {3000, 2000, 9195, 5505}, {12195, 2000, 4597.5f, 5505}},
        Docking{"halfTwipPlace", {9810, 5347.5f, 9180, 5505}, {18990, 5347.5f, 4590, 5505}},
        Docking{"offTheScreen", {27000, -600, 9180, 5505}, {36180, -600, 4590, 5505}}),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(PanelTest, LoadStepsRunInOrderThenTheTickDocks)
{
    startTraced();
    placeForm1({3000, 2000, 9180, 5505});
    // Drops what the start and the placing recorded, so that only the tick's own changes are
    // compared.
    changes.clear();
    driver::tick(Form1->Timer1);
    // The first five entries are the load and the last two the tick's docking. The docking repeats
    // Left and Top with the same values, so the trace must report assignments that change nothing.
    const std::vector<std::u16string> expected = {
        u"Form2.Visible=false", u"Form2.Height=5505", u"Form2.Width=4590", u"Form2.Left=12180",
        u"Form2.Top=2000",      u"Form2.Left=12180",  u"Form2.Top=2000"};
    EXPECT_EQ(changes, expected);
}

TEST_F(PanelTest, AClickBeforeAnyTickLoadsAndShowsThePanel)
{
    ASSERT_FALSE(Form2.isLoaded());
    driver::click(Form1->Command4);
    ASSERT_TRUE(Form2.isLoaded());
    EXPECT_TRUE(Form2->isVisible());
    expectDocked();
    EXPECT_EQ(Form2->height(), Form1->height());
    EXPECT_EQ(Form2->width(), Form1->width() / 2);
}

TEST_F(PanelTest, ClicksToggleThePanel)
{
    driver::tick(Form1->Timer1);
    std::vector<bool> seen;
    for (int i = 0; i < 3; ++i) {
        driver::click(Form1->Command4);
        seen.push_back(Form2->isVisible());
        expectDocked();
    }
    // The tick leaves the panel loaded but hidden, so the first click shows it. Docking is checked
    // after the hiding click too.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
}

class FollowingTest : public PanelTest, public ::testing::WithParamInterface<bool> {};

// Whether the panel is shown or hidden, the next tick puts it against a
// query window that the user has moved; its size stays.
TEST_P(FollowingTest, TicksMoveThePanelButNeverResizeIt)
{
    const bool shown = GetParam();
    driver::tick(Form1->Timer1);
    if (shown)
        driver::click(Form1->Command4);
    // Taken before the query window is resized below. A panel sized again at 12000 by 6000 would
    // become 6000 by 6000.
    const float width = Form2->width();
    const float height = Form2->height();
    driver::moveFromOutside(Form1.get(), 1500, 1200);
    driver::tick(Form1->Timer1);
    // The tick must move the panel to the query window and leave the window where the user put it.
    EXPECT_EQ(Form1->left(), 1500.0f);
    EXPECT_EQ(Form1->top(), 1200.0f);
    expectDocked();
    EXPECT_EQ(Form2->isVisible(), shown);
    // Resized by the program, the query window still only carries it along.
    placeForm1({6000, 4500, 12000, 6000});
    driver::tick(Form1->Timer1);
    expectDocked();
    EXPECT_EQ(Form2->width(), width);
    EXPECT_EQ(Form2->height(), height);
}

INSTANTIATE_TEST_SUITE_P(Panel, FollowingTest, ::testing::Bool(),
                         [](const auto &p) { return p.param ? "shown" : "hidden"; });

TEST_F(PanelTest, APanelMovedFromOutsideIsPutBackByTheNextTick)
{
    driver::tick(Form1->Timer1);
    driver::click(Form1->Command4);
    driver::moveFromOutside(Form2.get(), 150, 150);
    driver::tick(Form1->Timer1);
    expectDocked();
}

TEST_F(PanelTest, APanelClosedFromOutsideIsLoadedAgainHidden)
{
    driver::click(Form1->Command4);
    driver::requestClose(Form2.get());
    // Closing from outside unloads the panel instead of hiding it, and the program runs on. The
    // next tick loads it afresh, hidden even though it was showing when closed.
    ASSERT_FALSE(Form2.isLoaded());
    EXPECT_FALSE(toolkit::hasEnded());
    driver::tick(Form1->Timer1);
    ASSERT_TRUE(Form2.isLoaded());
    EXPECT_FALSE(Form2->isVisible());
    expectDocked();
}

class HelpInBothStatesTest : public PanelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HelpInBothStatesTest, HelpClicksChangeNothingInTheQueryWindow)
{
    // True starts from a finished query; false leaves part of an entry in the first box, so there
    // is text that a click could disturb.
    if (GetParam())
        query(row(2));
    else
        driver::type(Form1->Text1(0), u"4301");
    const std::vector<std::u16string> before = texts();
    // Two clicks cover both directions, showing the panel and then hiding it.
    driver::click(Form1->Command4);
    driver::click(Form1->Command4);
    EXPECT_EQ(texts(), before);
    expectState(GetParam() ? State::Result : State::Entry);
    EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(States, HelpInBothStatesTest, ::testing::Bool(),
                         [](const auto &p) { return p.param ? "result" : "entry"; });
