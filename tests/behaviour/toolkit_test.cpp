// What the toolkit promises every window, whichever backend this is built
// with, on a window of the test's own: first-use loading and loading anew
// after a close, a text box with no length limit of its own, the control
// array's index check, a click only where a user could make one, and the end
// that stops every handler.

#include "toolkit/controls.h"
#include "toolkit/driver.h"
#include "toolkit/program.h"
#include "toolkit/testing.h"
#include "toolkit/window.h"
#include "toolkit/window_ref.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace toolkit;
namespace driver = toolkit::testing;

namespace {

class Probe;
WindowRef<Probe> probe;

// The query window's client size, one box, one button, a timer; its load
// handler counts its runs and uses its own reference.
class Probe : public Window {
public:
    Probe()
        : Window(
              {.name = u"Probe", .caption = u"Probe", .clientWidth = 9090, .clientHeight = 5025}),
          box(*this, {.name = u"Box", .caption = u"Text1", .place = {120, 120, 3000, 495}}),
          button(*this, {.name = u"Button",
                         .caption = u"Button",
                         .place = {120, 900, 1500, 495},
                         .tabIndex = 1}),
          timer(*this, u"Timer", 50)
    {
        onLoad([this] {
            ++loads;
            sameDuringLoad = &probe.get() == this;
        });
        onUnload([this](std::int16_t &) { ++unloads; });
        button.onClick([this] { ++clicks; });
        timer.onTick([this] { ++ticks; });
    }
    TextBox box;
    Button button;
    Timer timer;
    int loads = 0;
    int unloads = 0;
    int clicks = 0;
    int ticks = 0;
    bool sameDuringLoad = false;
};

class ToolkitTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        driver::answerMessageBoxes({});
        driver::restart();
        driver::processEvents();
        EXPECT_FALSE(driver::anyWindowShown());
    }

    // Shown as a start shows its window, its timer held.
    static Probe &shown()
    {
        Probe &p = probe.get();
        driver::holdTimer(p.timer);
        p.setVisible(true);
        driver::processEvents();
        return p;
    }
};

TEST_F(ToolkitTest, FirstUseLoadsOnceAndYieldsTheWindowBeingLoaded)
{
    ASSERT_FALSE(probe.isLoaded());
    Probe &first = probe.get();
    EXPECT_EQ(first.loads, 1);
    EXPECT_TRUE(first.sameDuringLoad);
    EXPECT_EQ(&probe.get(), &first);
    EXPECT_EQ(first.loads, 1);
    EXPECT_FALSE(first.isVisible());
}

TEST_F(ToolkitTest, AWindowClosedFromOutsideIsLoadedAgainHiddenOnItsNextUse)
{
    shown();
    driver::requestClose(probe.get());
    ASSERT_FALSE(probe.isLoaded());
    EXPECT_EQ(probe->loads, 1);
    EXPECT_FALSE(probe->isVisible());
}

// Past the 32,767 characters at which Qt's line edit cuts what it is given
// and Windows' edit control refuses what is typed.
TEST_F(ToolkitTest, ATextBoxTakesTextOfAnyLength)
{
    TextBox &box = shown().box;
    const std::u16string text(40000, u'7');
    box.setText(text);
    ASSERT_EQ(box.text().size(), text.size());
    driver::type(box, u"8");
    EXPECT_EQ(box.text(), text + u"8");
}

TEST_F(ToolkitTest, AControlArrayChecksItsIndex)
{
    static constexpr ControlDesign designs[] = {
        {.name = u"A(0)", .place = {4000, 120, 1500, 495}, .tabIndex = 2},
        {.name = u"A(1)", .place = {4000, 900, 1500, 495}, .tabIndex = 3}};
    const ControlArray<TextBox> array(probe.get(), designs);
    shown();
    EXPECT_EQ(array.size(), 2);
    driver::type(array(1), u"1");
    EXPECT_EQ(driver::focusedControl(), u"A(1)");
    EXPECT_EQ(array(1).text(), u"1");
    EXPECT_THROW(array(2), IndexOutOfRange);
    EXPECT_THROW(array(-1), IndexOutOfRange);
}

TEST_F(ToolkitTest, TheEndHidesEveryWindowAndRunsNoFurtherHandler)
{
    Probe &p = shown();
    end();
    EXPECT_TRUE(hasEnded());
    EXPECT_FALSE(driver::anyWindowShown());
    driver::tick(p.timer);
    driver::pressFromOutside(p.button);
    driver::requestClose(p);
    ASSERT_TRUE(probe.isLoaded());
    EXPECT_EQ(p.ticks, 0);
    EXPECT_EQ(p.clicks, 0);
    EXPECT_EQ(p.unloads, 0);
}

// A button pressed by something other than a user (an assistive client's
// press action, a message from another program) acts only where a user could
// have pressed it: shown, enabled, in a shown window that no modal box
// blocks.
enum class Reach { Shown, Hidden, Disabled, WindowHidden, BehindModal };

struct Pressing {
    const char *name;
    Reach reach;
};

class PressTest : public ToolkitTest, public ::testing::WithParamInterface<Pressing> {};

TEST_P(PressTest, AButtonActsOnlyWhereAUserCouldPressIt)
{
    const Reach reach = GetParam().reach;
    Probe &p = shown();
    if (reach == Reach::Hidden)
        p.button.setVisible(false);
    if (reach == Reach::Disabled)
        p.button.setEnabled(false);
    if (reach == Reach::WindowHidden)
        p.setVisible(false);
    if (reach == Reach::BehindModal) {
        std::u16string owner;
        driver::answerMessageBoxes([&](const driver::MessageBoxSeen &box) {
            owner = box.owner;
            driver::pressFromOutside(p.button);
        });
        messageBox(u"modal");
        ASSERT_EQ(owner, u"Probe");
    } else {
        driver::pressFromOutside(p.button);
    }
    EXPECT_EQ(p.clicks, reach == Reach::Shown ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Reaches, PressTest,
                         ::testing::Values(Pressing{"shown", Reach::Shown},
                                           Pressing{"hidden", Reach::Hidden},
                                           Pressing{"disabled", Reach::Disabled},
                                           Pressing{"inAHiddenWindow", Reach::WindowHidden},
                                           Pressing{"behindAModalBox", Reach::BehindModal}),
                         [](const auto &p) { return std::string(p.param.name); });

} // namespace
