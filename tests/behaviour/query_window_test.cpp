// The query window's behaviour, on whichever backend this is built with:
// the load steps and their order, both states, hits and every kind of miss
// with the real message box, Enter and Esc, Tab, continue, and ending by exit
// and by close from both states with the help panel shown and hidden.

#include "program_fixture.h"

#include <string>
#include <vector>

using app::Form1;
using app::Form2;
using namespace behaviour;
namespace driver = toolkit::testing;

namespace {

using Texts = std::vector<std::u16string>;

// Compared as a whole with the box's prompt, so the full-width comma and exclamation mark must
// match too.
const std::u16string kPrompt = u"身份证号或准考证号错误，请重新输入！";

} // namespace

TEST_F(ProgramTest, StartsCentredInTheEntryStateWithTheFocusInTheIdBox)
{
    // The comparison is exact, with no tolerance. Half the spare screen width is added to the
    // screen's left edge, which need not be 0.
    EXPECT_EQ(Form1->left(), toolkit::screenLeft() + (toolkit::screenWidth() - Form1->width()) / 2);
    EXPECT_EQ(Form1->top(), toolkit::screenTop() + (toolkit::screenHeight() - Form1->height()) / 2);
    expectState(State::Entry);
    // Texts(4) is four empty strings, one each for Text1(0) to Text1(3).
    EXPECT_EQ(texts(), Texts(4));
    EXPECT_EQ(driver::focusedControl(), u"Text1(0)");
    // Asked of the reference itself. Going through the arrow would be a use of the window and load
    // it, so the question would change its own answer.
    EXPECT_FALSE(Form2.isLoaded());
}

TEST_F(ProgramTest, LoadStepsRunInOrderBeforeTheWindowShows)
{
    // SetUp has already started the program without the trace. This start has the trace on, so the
    // load steps land in changes.
    startTraced();
    // Left and Top are read back from the loaded window, so these two entries prove order and
    // number format, while the centring test checks the values. An extra or missing step fails as
    // well, since the whole list is compared.
    const Texts expected = {u"Form1.Left=" + number(Form1->left()),
                            u"Form1.Top=" + number(Form1->top()),
                            u"Text1(0).Text=",
                            u"Text1(1).Text=",
                            u"Text1(2).Text=",
                            u"Text1(3).Text=",
                            u"Text1(2).Visible=false",
                            u"Text1(3).Visible=false",
                            u"Label3.Visible=false",
                            u"Label4.Visible=false",
                            u"Command1.Visible=false",
                            u"Command2.Visible=false",
                            u"Form1.Visible=true"};
    EXPECT_EQ(changes, expected);
}

TEST_F(ProgramTest, HandlersChangeTheControlsInOrder)
{
    startTraced();
    // In a list of fewer than seven rows this is the last row, which serves the test equally well.
    const Row &r = row(7);
    driver::type(Form1->Text1(0), r.id);
    driver::type(Form1->Text1(1), r.ticket);
    // Drops what the start and the typing left in the trace, so that what follows comes from the
    // click alone.
    changes.clear();
    driver::click(Form1->Command3);
    // Each result box gets its text before it is shown and is disabled last.
    const Texts confirmed = {
        u"Command3.Visible=false",   u"Command2.Visible=true", u"Command1.Visible=true",
        u"Text1(2).Text=" + r.name,  u"Text1(2).Visible=true", u"Text1(2).Enabled=false",
        u"Text1(3).Text=" + r.score, u"Text1(3).Visible=true", u"Text1(3).Enabled=false",
        u"Label3.Visible=true",      u"Label4.Visible=true"};
    EXPECT_EQ(changes, confirmed);

    changes.clear();
    driver::click(Form1->Command1);
    // No Enabled entry appears here: the two result boxes are emptied and hidden but stay
    // disabled, ready for the next hit.
    const Texts continued = {
        u"Text1(0).Text=",         u"Text1(1).Text=",         u"Text1(2).Text=",
        u"Text1(3).Text=",         u"Text1(2).Visible=false", u"Text1(3).Visible=false",
        u"Label3.Visible=false",   u"Label4.Visible=false",   u"Command1.Visible=false",
        u"Command2.Visible=false", u"Command3.Visible=true"};
    EXPECT_EQ(changes, continued);

    // The ticket box is still empty after the continue, so an ID that has just opened its row now
    // misses.
    driver::type(Form1->Text1(0), r.id);
    changes.clear();
    driver::click(Form1->Command3);
    // The message comes before both clears, so the inputs keep their text while the box is open.
    // No Visible entry follows, because a miss leaves the entry state as it is.
    const Texts missed = {u"message", u"Text1(0).Text=", u"Text1(1).Text="};
    EXPECT_EQ(changes, missed);
}

// --- hits --------------------------------------------------------------------

struct Hit {
    const char *name;
    // Taken when the tests are registered and read when they run, so it has to point into a list
    // that lives as long as the process.
    const Row *row; // none: the list has no such row
};

class HitTest : public ProgramTest, public ::testing::WithParamInterface<Hit> {};

TEST_P(HitTest, ShowsNameAndScoreInDisabledBoxes)
{
    // Must come before the dereference below. A list without an ID ending in X gives a null row
    // here, which is a skip and not a failure.
    if (!GetParam().row)
        GTEST_SKIP() << "the list has no such row";
    const Row &r = *GetParam().row;
    query(r);
    EXPECT_TRUE(messages.empty());
    expectState(State::Result);
    EXPECT_EQ(texts(), (Texts{r.id, r.ticket, r.name, r.score}));
    // The greyed boxes take neither the focus nor a key.
    driver::click(Form1->Text1(2));
    // A click on a disabled box may leave the focus wherever it was, so the check excludes this
    // box and names no other. The Backspace that follows must then leave the name whole.
    EXPECT_NE(driver::focusedControl(), u"Text1(2)");
    driver::press(driver::Key::Backspace);
    EXPECT_EQ(Form1->Text1(2).text(), r.name);
}

// The middle position rounds up: 5 rows give 3, 4 rows give 2, and 1 row gives 1. In a very short
// list several cases share a row. The arguments are worked out at registration, before a fixture
// exists, so rows() must work without a started program.
INSTANTIATE_TEST_SUITE_P(Rows, HitTest,
                         ::testing::Values(Hit{"first", &row(1)},
                                           Hit{"middle", &row((rows().size() + 1) / 2)},
                                           Hit{"last", &row(rows().size())},
                                           Hit{"idEndingInX", rowWithIdEndingInX()}),
                         [](const auto &p) { return std::string(p.param.name); });

// --- misses ------------------------------------------------------------------

struct Miss {
    // Becomes part of the test's name, so it must be unique in the list and hold nothing but
    // letters, digits and underscores.
    const char *name;
    std::u16string id;
    std::u16string ticket;
};

// Moves each ASCII digit to its full-width form and leaves other characters, such as a final X,
// alone: 7 is 7 past 0 and becomes U+FF17.
std::u16string fullWidth(std::u16string text)
{
    for (char16_t &c : text) {
        if (c >= u'0' && c <= u'9')
            c = static_cast<char16_t>(c - u'0' + 0xFF10);
    }
    return text;
}

std::u16string lowerX(std::u16string text)
{
    for (char16_t &c : text) {
        if (c == u'X')
            c = u'x';
    }
    return text;
}

// Builds the wrong pairs from real rows, so that each differs from a hit by one kind of slip. The
// last three depend on what the list holds, and the number of tests varies with it.
std::vector<Miss> misses()
{
    const Row &a = row(1);
    const Row &b = row(2);
    std::vector<Miss> list = {
        {"bothEmpty", u"", u""},
        {"idEmpty", u"", a.ticket},
        {"ticketEmpty", a.id, u""},
        {"swapped", a.ticket, a.id},
        {"leadingSpace", u" " + a.id, a.ticket},
        {"trailingSpace", a.id, a.ticket + u" "},
        {"fullWidthDigits", fullWidth(a.id), fullWidth(a.ticket)},
        {"ticketOneDigitShort", a.id, a.ticket.substr(0, a.ticket.size() - 1)},
    };
    // Compares addresses, not contents. In a one-row list row(2) falls back to row 1, and the
    // "other" pair would be that row's own pair, a hit.
    if (&a != &b) {
        list.push_back({"anotherCandidatesTicket", a.id, b.ticket});
        list.push_back({"anotherCandidatesId", b.id, a.ticket});
    }
    // Without an ID ending in X there is nothing to lower, and the pointer is null.
    if (const Row *x = rowWithIdEndingInX())
        list.push_back({"lowerCaseX", lowerX(x->id), x->ticket});
    return list;
}

class MissTest : public ProgramTest, public ::testing::WithParamInterface<Miss> {};

// The one message while the typed numbers are still there; both inputs
// emptied only once it has gone; still the entry state.
TEST_P(MissTest, ShowsTheMessageThenEmptiesBothInputs)
{
    const Miss &m = GetParam();
    query(m.id, m.ticket);
    ASSERT_EQ(messages.size(), 1u);
    const Message &shown = messages[0];
    EXPECT_EQ(shown.box.title, u"成绩查询");
    EXPECT_EQ(shown.box.prompt, kPrompt);
    EXPECT_EQ(shown.box.buttons, Texts{u"确定"});
    EXPECT_FALSE(shown.box.icon);
    EXPECT_EQ(shown.box.owner, u"Form1");
    // These copies were taken while the box was open and must still equal what was typed. The
    // texts() check below reads the boxes after the answer, when they must be empty.
    EXPECT_EQ(shown.id, m.id);
    EXPECT_EQ(shown.ticket, m.ticket);
    EXPECT_EQ(texts(), Texts(4));
    expectState(State::Entry);
}

INSTANTIATE_TEST_SUITE_P(Inputs, MissTest, ::testing::ValuesIn(misses()),
                         [](const auto &p) { return std::string(p.param.name); });

// The query window waits behind the box: a click on it does nothing.
TEST_F(ProgramTest, TheWindowTakesNoClickWhileTheMessageBoxIsOpen)
{
    // Starts as true so that the check below can pass only if the callback ran and found the panel
    // not loaded.
    bool panelLoadedMeanwhile = true;
    // Takes the place of the fixture's own answer, so it has to add to messages itself. The empty
    // entry serves as a count. The locals are captured by reference, which holds because the click
    // returns after the box has been answered.
    driver::answerMessageBoxes([&](const driver::MessageBoxSeen &) {
        driver::click(Form1->Command4);
        panelLoadedMeanwhile = Form2.isLoaded();
        messages.push_back({});
    });
    // Nothing was typed, so both inputs are empty and the click is a miss that opens the box.
    driver::click(Form1->Command3);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_FALSE(panelLoadedMeanwhile);
    EXPECT_FALSE(Form2.isLoaded());
}

// A close that reaches the query window past the box ends the program, yet
// leaves the window loaded: the box waits in a handler of the window, which
// runs on once the box is answered.
TEST_F(ProgramTest, ACloseFromOutsideWhileTheMessageBoxWaitsEndsTheProgram)
{
    // Starts as false, the opposite of what is expected, so a callback that never ran cannot pass.
    bool loadedMeanwhile = false;
    driver::answerMessageBoxes([&](const driver::MessageBoxSeen &) {
        driver::closeFromOutside(Form1.get());
        loadedMeanwhile = Form1.isLoaded();
        messages.push_back({});
    });
    driver::click(Form1->Command3);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(loadedMeanwhile);
    EXPECT_TRUE(toolkit::hasEnded());
    // Lets the events still waiting run before asking whether a window is shown, since one of them
    // could bring a window back.
    driver::processEvents();
    EXPECT_FALSE(driver::anyWindowShown());
}

// --- the keyboard ------------------------------------------------------------

TEST_F(ProgramTest, EnterAndEscConfirmNothingAndSpacePressesTheFocusedButton)
{
    const Row &r = row(3);
    driver::type(Form1->Text1(0), r.id);
    driver::type(Form1->Text1(1), r.ticket);
    // Tried twice: first with the focus in the ticket box, then, after Tab, on Command3 itself,
    // where Enter might be expected to press the button.
    driver::press(driver::Key::Enter);
    driver::press(driver::Key::Escape);
    driver::press(driver::Key::Tab);
    ASSERT_EQ(driver::focusedControl(), u"Command3");
    driver::press(driver::Key::Enter);
    driver::press(driver::Key::Escape);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(toolkit::hasEnded());
    expectState(State::Entry);
    EXPECT_EQ(Form1->Text1(1).text(), r.ticket);
    // The same numbers are still in the boxes, so this one key proves that the pair was good and
    // that Enter and Esc had not confirmed it.
    driver::press(driver::Key::Space);
    expectState(State::Result);
    EXPECT_EQ(Form1->Text1(2).text(), r.name);
}

struct TabOrder {
    const char *name;
    bool result;
    // Ends with Text1(0), so the list closes the circle and its length is the number of Tab
    // presses.
    Texts order; // from Text1(0), Tab after Tab
};

class TabTest : public ProgramTest, public ::testing::WithParamInterface<TabOrder> {};

TEST_P(TabTest, VisitsTheShownControlsInTabOrderAndBack)
{
    if (GetParam().result) {
        query(row(1));
        // The walk has to start from Text1(0), and the query may leave the focus elsewhere.
        driver::click(Form1->Text1(0));
    }
    ASSERT_EQ(driver::focusedControl(), u"Text1(0)");
    Texts visited;
    for (std::size_t i = 0; i < GetParam().order.size(); ++i) {
        driver::press(driver::Key::Tab);
        visited.push_back(driver::focusedControl());
    }
    EXPECT_EQ(visited, GetParam().order);
    // The round has ended on Text1(0), so one step back wraps to Command4, the last stop in both
    // states.
    driver::press(driver::Key::BackTab);
    EXPECT_EQ(driver::focusedControl(), u"Command4");
}

// In the result state Command1 and Command2 stand in for the hidden Command3. The disabled boxes
// Text1(2) and Text1(3) are shown there but are no stops.
INSTANTIATE_TEST_SUITE_P(
    States, TabTest,
    ::testing::Values(
        TabOrder{"entry", false, {u"Text1(1)", u"Command3", u"Command4", u"Text1(0)"}},
        TabOrder{
            "result", true, {u"Text1(1)", u"Command1", u"Command2", u"Command4", u"Text1(0)"}}),
    [](const auto &p) { return std::string(p.param.name); });

// --- the result state --------------------------------------------------------

TEST_F(ProgramTest, EditingTheNumbersInTheResultStateChangesNothingShown)
{
    const Row &r = row(11);
    query(r);
    driver::type(Form1->Text1(0), u"123");
    driver::press(driver::Key::Backspace);
    // Typing adds at the end and Backspace takes off the 3, so the ID is followed by 12. The name
    // and score still belong to the row first queried.
    EXPECT_EQ(texts(), (Texts{r.id + u"12", r.ticket, r.name, r.score}));
    expectState(State::Result);
}

TEST_F(ProgramTest, ContinueEmptiesEverythingAndASecondQueryShowsTheNewResult)
{
    const Row &first = row(5);
    // With five rows or fewer both queries use the same row. The test still holds, as the boxes
    // are emptied in between.
    const Row &second = row(rows().size());
    query(first);
    driver::click(Form1->Command1);
    expectState(State::Entry);
    EXPECT_EQ(texts(), Texts(4));
    EXPECT_FALSE(Form1->Text1(2).isEnabled());
    EXPECT_FALSE(Form1->Text1(3).isEnabled());
    query(second);
    expectState(State::Result);
    EXPECT_EQ(texts(), (Texts{second.id, second.ticket, second.name, second.score}));
}

// A click where a hidden button stands reaches what is shown there, if
// anything, and a screen reader's press of the button itself does nothing:
// no exit and no emptied boxes in the entry state, no second query in the
// result state.
struct HiddenButton {
    const char *name;
    bool result;
    // A pointer to member, because the table is built before a window exists. The test applies it
    // to the loaded window with .* later.
    toolkit::Button app::QueryWindow::*button;
    bool fromOutside;
};

class HiddenButtonTest : public ProgramTest, public ::testing::WithParamInterface<HiddenButton> {};

TEST_P(HiddenButtonTest, ItDoesNothing)
{
    const Row &r = row(1);
    driver::type(Form1->Text1(0), r.id);
    driver::type(Form1->Text1(1), r.ticket);
    if (GetParam().result) {
        driver::click(Form1->Command3);
        // A second query would now miss, and empty both inputs.
        driver::press(driver::Key::Backspace);
    }
    // Taken after the Backspace, so the shortened text is what must survive. A second query would
    // empty the inputs and show up as a difference.
    const Texts before = texts();
    toolkit::Button &hidden = Form1.get().*GetParam().button;
    // A shown button would make the rest of the test meaningless, so it stops here.
    ASSERT_FALSE(hidden.isVisible());
    if (GetParam().fromOutside)
        driver::pressFromOutside(hidden);
    else
        driver::click(hidden);
    EXPECT_FALSE(toolkit::hasEnded());
    EXPECT_TRUE(messages.empty());
    expectState(GetParam().result ? State::Result : State::Entry);
    EXPECT_EQ(texts(), before);
}

// Gives each of the three buttons twice, first clicked and then pressed from outside, six cases in
// all. The loop variable is a copy, so setting its flag leaves the table unchanged.
std::vector<HiddenButton> hiddenButtons()
{
    const HiddenButton buttons[] = {
        {"exitInTheEntryState", false, &app::QueryWindow::Command2, false},
        {"continueInTheEntryState", false, &app::QueryWindow::Command1, false},
        {"confirmInTheResultState", true, &app::QueryWindow::Command3, false}};
    std::vector<HiddenButton> rows;
    for (const bool fromOutside : {false, true}) {
        for (HiddenButton b : buttons) {
            b.fromOutside = fromOutside;
            rows.push_back(b);
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Buttons, HiddenButtonTest, ::testing::ValuesIn(hiddenButtons()),
                         [](const auto &p) {
                             // Each button's name occurs twice in the list, and the suffix keeps
                             // the test names apart, as the framework requires.
                             return std::string(p.param.name) +
                                    (p.param.fromOutside ? "PressedFromOutside" : "Clicked");
                         });

// --- the end -----------------------------------------------------------------

struct Ending {
    const char *name;
    bool result;
    // True only together with result, since Command2, the exit button, is hidden in the entry
    // state.
    bool byExit;
    bool panelShown;
};

class EndTest : public ProgramTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndTest, EndsTheProgramAndRemovesEveryWindow)
{
    const Ending &e = GetParam();
    // The panel is opened before the query, so in the result cases it stays up through the change
    // of state.
    if (e.panelShown) {
        driver::click(Form1->Command4);
        ASSERT_TRUE(Form2->isVisible());
    }
    if (e.result)
        query(row(9));
    if (e.byExit)
        driver::click(Form1->Command2);
    else
        driver::requestClose(Form1.get());
    EXPECT_TRUE(toolkit::hasEnded());
    EXPECT_FALSE(driver::anyWindowShown());
    EXPECT_TRUE(messages.empty());

    // Nothing runs after the end: no tick, no click.
    toolkit::testing::setTraceSink([this](const std::u16string &c) { changes.push_back(c); });
    changes.clear();
    // The window may be gone by now, and reaching through the arrow would load it anew and run its
    // load steps. The tick and the second close are therefore tried only on a window that is still
    // loaded.
    if (Form1.isLoaded()) {
        driver::tick(Form1->Timer1);
        driver::requestClose(Form1.get());
    }
    EXPECT_EQ(changes, Texts{});
    // isLoaded comes first so that the arrow is not reached for an unloaded panel, which it would
    // load.
    EXPECT_FALSE(Form2.isLoaded() && Form2->isVisible());
}

// Six of the eight combinations: the two missing ones would exit from the entry state, where there
// is no button for it.
INSTANTIATE_TEST_SUITE_P(
    Ways, EndTest,
    ::testing::Values(Ending{"closeInTheEntryState", false, false, false},
                      Ending{"closeInTheEntryStateWithThePanelShown", false, false, true},
                      Ending{"closeInTheResultState", true, false, false},
                      Ending{"closeInTheResultStateWithThePanelShown", true, false, true},
                      Ending{"exit", true, true, false},
                      Ending{"exitWithThePanelShown", true, true, true}),
    [](const auto &p) { return std::string(p.param.name); });
