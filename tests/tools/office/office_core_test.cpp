// What the office tool decides before it writes anything: the list's faults
// and the telephone number's together, in that order, and no program for a
// list with any fault.

#include "make_program.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

// Gives an empty string when the file cannot be opened, so a wrong fixture path shows up in the
// callers' checks, not here.
std::string bytesOf(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct TelephoneCase {
    const char *name;
    const char *text;
    bool acceptable;
};

class Telephone : public testing::TestWithParam<TelephoneCase> {};

TEST_P(Telephone, IsCheckedAsTheBuildChecksIt)
{
    const auto &c = GetParam();
    const auto fault = office::checkTelephone(c.text);
    EXPECT_EQ(!fault, c.acceptable);
    // An empty text is left out because a search for an empty string succeeds in any message and
    // would prove nothing. Any other refused text must be quoted in both languages.
    if (fault && *c.text) {
        EXPECT_NE(fault->english.find(c.text), std::string::npos) << fault->english;
        EXPECT_NE(fault->chinese.find(c.text), std::string::npos) << fault->chinese;
    }
}

// The accepted form is digits, one ASCII hyphen, digits, with at least one digit on each side: 1-2
// passes, 0743- does not. The EnDash literal is split because a hex escape runs on over hex digits
// and would take in the 1234567 after it.
INSTANTIATE_TEST_SUITE_P(
    Texts, Telephone,
    testing::Values(TelephoneCase{"AreaAndNumber", "0743-1234567", true},
                    TelephoneCase{"OneDigitEach", "1-2", true}, TelephoneCase{"Empty", "", false},
                    TelephoneCase{"NoHyphen", "07431234567", false},
                    TelephoneCase{"Space", "0743 1234567", false},
                    TelephoneCase{"NothingAfter", "0743-", false},
                    TelephoneCase{"NothingBefore", "-1234567", false},
                    TelephoneCase{"TwoHyphens", "0743-123-4567", false},
                    TelephoneCase{"FullWidthDigits", "\xEF\xBC\x90\xEF\xBC\x97-1234567", false},
                    TelephoneCase{"EnDash",
                                  "0743\xE2\x80\x93"
                                  "1234567",
                                  false},
                    TelephoneCase{"TrailingSpace", "0743-1234567 ", false}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(Check, PutsTheTelephoneFaultAfterTheListsAndKeepsNoRows)
{
    const std::string good = bytesOf(OFFICE_LIST);
    const auto clean = office::check(good, "0743-1234567");
    EXPECT_TRUE(clean.faults.empty());
    EXPECT_FALSE(clean.rows.empty());

    const auto badNumber = office::check(good, "0743");
    ASSERT_EQ(badNumber.faults.size(), 1u);
    EXPECT_EQ(badNumber.faults[0].line, 0);
    EXPECT_TRUE(badNumber.rows.empty());

    // The list checked alone gives the faults that must come first, in the same order, when the
    // number is bad as well.
    const auto listFaults = office::checkList(bytesOf(FAULTY_LIST)).faults;
    ASSERT_FALSE(listFaults.empty());
    const auto both = office::check(bytesOf(FAULTY_LIST), "0743");
    ASSERT_EQ(both.faults.size(), listFaults.size() + 1);
    for (std::size_t i = 0; i < listFaults.size(); ++i) {
        EXPECT_EQ(both.faults[i].line, listFaults[i].line);
        // Holds only while each fault in FAULTY_LIST is tied to a line.
        EXPECT_GT(both.faults[i].line, 0);
        EXPECT_FALSE(both.faults[i].chinese.empty());
        EXPECT_NE(both.faults[i].chinese.find(std::to_string(both.faults[i].line)),
                  std::string::npos)
            << both.faults[i].chinese;
    }
    EXPECT_EQ(both.faults.back().line, 0);
}

// The window and the command read the list from its path: what the path
// names is judged before a byte of it is read.
TEST(ReadList, JudgesThePathBeforeReadingIt)
{
    // An empty result means that nothing is at the path; a result with a fault, that something is
    // there but is not a regular file.
    const auto clean = office::readList(OFFICE_LIST);
    ASSERT_TRUE(clean);
    EXPECT_FALSE(clean->fault);
    const std::string bytes(clean->bytes.begin(), clean->bytes.end());
    EXPECT_EQ(bytes, bytesOf(OFFICE_LIST));

    // The fixture's own folder surely exists and is not a regular file.
    const auto folder = std::filesystem::path(OFFICE_LIST).parent_path();
    const auto notAFile = office::readList(folder);
    ASSERT_TRUE(notAFile);
    ASSERT_TRUE(notAFile->fault);
    EXPECT_EQ(notAFile->fault->value.kind, result_sheet::FaultKind::NotRegularFile);
    EXPECT_TRUE(notAFile->bytes.empty());

    EXPECT_FALSE(office::readList(folder / "no-such-list.csv"));
}

TEST(MakeProgram, WritesNothingForAListWithFaults)
{
    const std::vector<std::uint8_t> templateProgram{'M', 'Z'};
    // A list fault, a telephone fault and a CheckedList that no check filled in. The number handed
    // over is well formed each time, so it cannot be the reason for the refusal.
    for (const auto &checked :
         {office::check(bytesOf(FAULTY_LIST), "0743-1234567"),
          office::check(bytesOf(OFFICE_LIST), "0743"), office::CheckedList{}}) {
        const auto made = office::makeProgram(checked, "0743-1234567", templateProgram);
        EXPECT_TRUE(made.fault);
        EXPECT_TRUE(made.program.empty());
    }
}

} // namespace
