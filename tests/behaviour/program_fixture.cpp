/*
 * Starts, drives and inspects the program for the behaviour tests, and supplies the candidate rows
 * they expect. Those rows are read from the file at BUILT_IN_LIST through result_sheet, while the
 * program works from the decoded built-in resource, so the two can be checked against each other.
 * A start resets the toolkit, installs hooks that fill messages and changes, then loads and shows
 * Form1 with its timer held. TearDown undoes this in turn, hooks first.
 */
#include "program_fixture.h"

#include "candidate_table.h"
#include "program.h"
#include "result_sheet/result_sheet.h"
#include "toolkit/built_in_data.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <stdexcept>

using app::Form1;
using candidates::toUtf16;
namespace driver = toolkit::testing;

namespace behaviour {

namespace {

std::vector<Row> readRows()
{
    std::ifstream in(BUILT_IN_LIST, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::vector<Row> result;
    for (const result_sheet::Row &r : result_sheet::read(bytes.str()).rows)
        result.push_back({toUtf16(r.id), toUtf16(r.ticket), toUtf16(r.name), toUtf16(r.score)});
    return result;
}

} // namespace

// Read on the first call and kept for the whole run, so references and pointers into the list stay
// valid between tests.
const std::vector<Row> &rows()
{
    static const std::vector<Row> list = readRows();
    return list;
}

// Positions count from 1, and one past the end gives the last row: with 10 rows, 2 reads index 1
// and 99 reads index 9. Position 0 or an empty list wraps the unsigned index, and at() throws.
const Row &row(std::size_t position)
{
    return rows().at(std::min(position, rows().size()) - 1);
}

// Null when no id ends in a capital X, so callers must check before using it.
const Row *rowWithIdEndingInX()
{
    const auto &list = rows();
    const auto found =
        std::find_if(list.begin(), list.end(), [](const Row &r) { return r.id.ends_with(u'X'); });
    return found == list.end() ? nullptr : &*found;
}

std::u16string number(float value)
{
    char digits[32];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    return std::u16string(digits, result.ptr);
}

namespace {

// The list built into the test as into the program, installed as the
// program's start does.
void installBuiltInList()
{
    // The static's initialiser runs once per process, so later starts reuse the installed list. If
    // it throws, the next call tries again.
    static const bool installed = [] {
        const auto decoded =
            candidates::decodeList(toolkit::builtInData(candidates::kListResourceName));
        if (decoded.fault != candidates::ListFault::None)
            throw std::runtime_error("the built-in candidate list does not read back");
        candidates::installList(decoded.list);
        return true;
    }();
    (void)installed;
}

} // namespace

void ProgramTest::startProgram(bool traced)
{
    installBuiltInList();
    // A failed ASSERT returns from this function only; the caller carries on.
    ASSERT_EQ(static_cast<std::size_t>(candidates::RecordCount()), rows().size());
    toolkit::testing::restart();
    messages.clear();
    changes.clear();
    toolkit::testing::setApplicationTitle(app::kApplicationTitle);
    // Keeps both input texts as they stand when the box opens, since the program may change them
    // afterwards. The entry in changes marks the box's place among the traced steps.
    driver::answerMessageBoxes([this](const driver::MessageBoxSeen &box) {
        messages.push_back({box, Form1->Text1(0).text(), Form1->Text1(1).text()});
        changes.push_back(u"message");
    });
    toolkit::testing::setTraceSink(
        traced
            ? toolkit::testing::TraceSink([this](const std::u16string &c) { changes.push_back(c); })
            : toolkit::testing::TraceSink());
    // Called for its effect, after the hooks are set so that the load is traced. The timer is held
    // before events are processed, so no tick of its own can slip in.
    Form1.get();
    driver::holdTimer(Form1->Timer1);
    Form1->setVisible(true);
    driver::processEvents();
}

void ProgramTest::startTraced()
{
    // Ends the untraced start first. TearDown runs again after the test, so it has to work twice
    // in a row.
    TearDown();
    startProgram(true);
}

void ProgramTest::TearDown()
{
    // Both hooks capture this fixture, so they must go before it is destroyed, and before the
    // restart so that it records nothing.
    driver::answerMessageBoxes({});
    toolkit::testing::setTraceSink({});
    toolkit::testing::restart();
    driver::processEvents();
    EXPECT_FALSE(driver::anyWindowShown());
}

void ProgramTest::query(const std::u16string &id, const std::u16string &ticket)
{
    driver::type(Form1->Text1(0), id);
    driver::type(Form1->Text1(1), ticket);
    driver::click(Form1->Command3);
}

void ProgramTest::expectState(State state)
{
    // Six controls show only with a result, and Command3 only without one. Boxes 2 and 3 must be
    // disabled with a result and empty without one, so no old result lingers in hidden boxes.
    const bool result = state == State::Result;
    const std::vector<std::pair<const char *, const toolkit::Control *>> always = {
        {"Text1(0)", &Form1->Text1(0)}, {"Text1(1)", &Form1->Text1(1)},
        {"Label1", &Form1->Label1},     {"Label2", &Form1->Label2},
        {"Label5", &Form1->Label5},     {"Label6", &Form1->Label6},
        {"Label7", &Form1->Label7},     {"Label8", &Form1->Label8},
        {"Command4", &Form1->Command4}};
    for (const auto &[name, control] : always)
        EXPECT_TRUE(control->isVisible()) << name;
    const std::vector<std::pair<const char *, const toolkit::Control *>> resultOnly = {
        {"Text1(2)", &Form1->Text1(2)}, {"Text1(3)", &Form1->Text1(3)},
        {"Label3", &Form1->Label3},     {"Label4", &Form1->Label4},
        {"Command1", &Form1->Command1}, {"Command2", &Form1->Command2}};
    for (const auto &[name, control] : resultOnly)
        EXPECT_EQ(control->isVisible(), result) << name;
    EXPECT_EQ(Form1->Command3.isVisible(), !result);
    EXPECT_TRUE(Form1->Text1(0).isEnabled());
    EXPECT_TRUE(Form1->Text1(1).isEnabled());
    if (result) {
        EXPECT_FALSE(Form1->Text1(2).isEnabled());
        EXPECT_FALSE(Form1->Text1(3).isEnabled());
    } else {
        EXPECT_EQ(Form1->Text1(2).text(), u"");
        EXPECT_EQ(Form1->Text1(3).text(), u"");
    }
}

std::vector<std::u16string> ProgramTest::texts()
{
    std::vector<std::u16string> result;
    for (int i = 0; i < 4; ++i)
        result.push_back(Form1->Text1(i).text());
    return result;
}

} // namespace behaviour
