// The list as the program file carries it: what the encoder writes, byte for
// byte; every text back unchanged; and every kind of damage told apart from
// a good list, with no read past the bytes given.

#include "list_format.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace candidates {
// Names a fault in a failure message, where ADL finds it.
void PrintTo(ListFault fault, std::ostream *os)
{
    *os << faultName(fault);
}
} // namespace candidates

namespace {

using candidates::decodeList;
using candidates::encodeList;
using candidates::ListFault;
using candidates::ListRow;
using Bytes = std::vector<std::uint8_t>;

// In the sheet's order, which the tags then change.
const std::vector<ListRow> kRows = {
    {u"20200000001", u"43102119920315002X", u"王\U00020000", u"0(缺考)"},
    {u"20200000002", u"431021199001010011", u"堃喆", u"80.8(退役士兵加10分)"},
    {u"20200000003", u"431021198512120028", u"欧阳娜娜", u"19.5"},
};

// The bytes are put together lowest first, so 02 00 00 00 reads as 2 whatever the byte order of
// the machine. Nothing checks the range: at + 4 must not exceed b.size().
std::uint32_t read32(const Bytes &b, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
    return value;
}

// The inverse of read32. It overwrites four bytes in place, so the field must already lie within
// b, and it leaves the checksum as it was.
void put32(Bytes &b, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A change after the checksum was made, with the checksum made anew, as a
// hand-editor who knew the format would do: only the structure can tell.
// (Rows of test lists begin after a telephone number of 12 units.)
void rechecksum(Bytes &b)
{
    // This is the common reflected CRC-32, worked bit by bit, with all ones at the start and an
    // inversion at the end. It runs from byte 20, just past the checksum's own field at 16, so the
    // magic, the version and the length are not covered by it.
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 20; i < b.size(); ++i) {
        c ^= b[i];
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    put32(b, 16, c ^ 0xFFFFFFFFu);
}

// Sealing derives an Argon2id key for each row, and one test below seals kMaxRows of them, so the
// cost of a single derivation decides how long these tests take.
const candidates::SealingCost kCost = candidates::kTestCost;

// The default telephone number has 12 units, which puts the rows at 48 + 2 + 24 = 74. Tests that
// pass u"1-2" have them at 56 instead.
Bytes encode(const std::vector<ListRow> &rows, std::u16string_view telephone = u"0743-1234567",
             unsigned threads = 0)
{
    candidates::SealingOptions options;
    options.threads = threads;
    return encodeList(rows, telephone, kCost, options);
}

// The count goes in front so that two texts joined together stay apart: without it "12" and "3"
// would give the same bytes as "1" and "23". As an example, u"1" becomes 01 00 00 00 31 00.
void appendUnits32(Bytes &out, std::u16string_view text)
{
    for (std::size_t i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(text.size() >> (8 * i)));
    for (const char16_t unit : text) {
        out.push_back(static_cast<std::uint8_t>(unit));
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
}

// The header's fields, and each row found and opened by the recipe the
// format's description gives, with libsodium called here directly.
TEST(ListFormat, WritesTheDocumentedLayoutAndRecipe)
{
    const Bytes blob = encode(kRows, u"1-2");
    EXPECT_EQ(std::string(blob.begin(), blob.begin() + 8), "CJCXLIST");
    EXPECT_EQ(read32(blob, 8), 2u);
    // The length field counts the whole blob, its header included.
    EXPECT_EQ(read32(blob, 12), blob.size());
    EXPECT_EQ(read32(blob, 20), kRows.size());
    EXPECT_EQ(read32(blob, 24), kCost.passes);
    EXPECT_EQ(read32(blob, 28), kCost.memoryKiB);
    EXPECT_EQ(candidates::costOf(blob), kCost);
    // The telephone number, then the rows.
    const std::size_t rowsAt = 48 + 2 + 2 * 3;
    // The count is 16 bits wide and counts UTF-16 units, not bytes. The three units stand at 50,
    // 52 and 54, so the rows begin at 56.
    EXPECT_EQ(blob[48], 3);
    EXPECT_EQ(blob[50], '1');
    EXPECT_EQ(blob[52], '-');
    // A row is a tag of 16 bytes and a sealed part of 80, which makes 56 + 3 * 96 = 344 bytes
    // here. This stops the test on failure, since the pointers below reach into the blob by these
    // sizes.
    ASSERT_EQ(blob.size(), rowsAt + kRows.size() * 96);

    const unsigned char *salt = blob.data() + 32;
    std::vector<std::size_t> at;
    for (const ListRow &row : kRows) {
        // The ID goes in before the ticket, the reverse of their order in ListRow. Swapping them
        // gives another key, and so a tag that no row carries.
        Bytes password;
        appendUnits32(password, row.id);
        appendUnits32(password, row.ticket);
        std::array<unsigned char, 32> key{};
        // The format states memory in KiB, while libsodium takes bytes, hence the factor of 1024.
        ASSERT_EQ(crypto_pwhash_argon2id(
                      key.data(), key.size(), reinterpret_cast<const char *>(password.data()),
                      password.size(), salt, kCost.passes, std::size_t{kCost.memoryKiB} * 1024,
                      crypto_pwhash_argon2id_ALG_ARGON2ID13),
                  0);
        // The derived key itself is used for neither purpose. Two keyed hashes under different
        // labels give the tag, which stands openly in the list, and the sealing key, which does
        // not. The label lengths 8 and 9 leave out the closing zero byte.
        std::array<unsigned char, 16> tag{};
        std::array<unsigned char, 32> sealing{};
        crypto_generichash(tag.data(), tag.size(),
                           reinterpret_cast<const unsigned char *>("CJCX tag"), 8, key.data(),
                           key.size());
        crypto_generichash(sealing.data(), sealing.size(),
                           reinterpret_cast<const unsigned char *>("CJCX seal"), 9, key.data(),
                           key.size());
        // Places are counted from 1, so that 0 can mean that no row matched.
        std::size_t found = 0;
        for (std::size_t r = 0; r < kRows.size(); ++r)
            if (std::equal(tag.begin(), tag.end(), blob.data() + rowsAt + r * 96))
                found = r + 1;
        ASSERT_NE(found, 0u) << "no row carries the tag";
        at.push_back(found);
        const unsigned char *sealed = blob.data() + rowsAt + (found - 1) * 96 + 16;
        // The nonce stays at zero for every row. This relies on each row having a sealing key of
        // its own, which is one reason why a list may not hold the same ticket and ID twice.
        std::array<unsigned char, 24> nonce{};
        std::array<unsigned char, 64> opened{};
        unsigned long long length = 0;
        // The 80 bytes are 64 of text and a 16-byte authenticator. The tag is passed as associated
        // data, so a sealed part moved under another row's tag would not open.
        ASSERT_EQ(crypto_aead_xchacha20poly1305_ietf_decrypt(opened.data(), &length, nullptr,
                                                             sealed, 80, tag.data(), tag.size(),
                                                             nonce.data(), sealing.data()),
                  0);
        ASSERT_EQ(length, 64u);
        Bytes expected;
        // Name and score each follow a 16-bit count of units. The count's high byte can be a plain
        // 0, because 64 bytes less two counts leave room for 30 units in all.
        for (const std::u16string *text : {&row.name, &row.score}) {
            expected.push_back(static_cast<std::uint8_t>(text->size()));
            expected.push_back(0);
            for (const char16_t unit : *text) {
                expected.push_back(static_cast<std::uint8_t>(unit));
                expected.push_back(static_cast<std::uint8_t>(unit >> 8));
            }
        }
        // Zeros fill the row to 64 bytes. For 欧阳娜娜 and 19.5 the texts and counts take 2 + 8 + 2 +
        // 8 = 20 bytes, so 44 zeros follow, and they are compared as well.
        expected.resize(64, 0);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), opened.begin()));
    }
    // Each row has a place of its own, in order of tags.
    std::sort(at.begin(), at.end());
    // Once the places are sorted, two rows found at the same place would stand side by side.
    EXPECT_EQ(std::adjacent_find(at.begin(), at.end()), at.end());
    // Tags compare as unsigned bytes from the first one on, and the order is strict, so equal
    // neighbours fail too.
    for (std::size_t r = 1; r < kRows.size(); ++r)
        EXPECT_TRUE(std::lexicographical_compare(
            blob.data() + rowsAt + (r - 1) * 96, blob.data() + rowsAt + (r - 1) * 96 + 16,
            blob.data() + rowsAt + r * 96, blob.data() + rowsAt + r * 96 + 16));
}

// The bytes a fixed list seals to, as the Linux build made them: the same
// test cross-built runs under Wine, so both platforms must seal alike.
TEST(ListFormat, SealsToTheSameBytesOnEveryPlatform)
{
    // A fixed digest is possible only because sealing draws nothing at random: the salt follows
    // from the content. A change to kRows, the telephone number, the test cost or the layout
    // changes the digest, which must then be made anew.
    const Bytes blob = encode(kRows, u"1-2");
    std::array<unsigned char, 32> digest{};
    crypto_generichash(digest.data(), digest.size(), blob.data(), blob.size(), nullptr, 0);
    std::string hex;
    for (const unsigned char byte : digest)
        hex += "0123456789abcdef"[byte >> 4], hex += "0123456789abcdef"[byte & 15];
    EXPECT_EQ(hex, "7cdc960cc670b54e476c790879c7f457e6940db0d2e88d83cbf97026894eff3a");
}

TEST(ListFormat, TheSameListGivesTheSameBytesOnAnyNumberOfThreads)
{
    std::vector<ListRow> rows;
    // The last character of the ticket runs from 'A' to 'h'. It is all that tells the rows apart,
    // since they share one ID and the encoder refuses a repeated pair.
    for (int r = 0; r < 40; ++r)
        rows.push_back({u"202000000" + std::u16string(1, static_cast<char16_t>(u'A' + r)),
                        u"43102119920315002X", u"王五", u"80.8"});
    const Bytes one = encode(rows, u"1-2", 1);
    for (const unsigned threads : {2u, 3u, 8u, 0u})
        EXPECT_EQ(encode(rows, u"1-2", threads), one) << threads << " threads";
    // Any change of the content makes another salt, so another list.
    const Bytes other = encode(rows, u"1-3");
    // Only the salt at bytes 32 to 47 is compared. The whole lists would differ in any case,
    // because the telephone number stands in them unsealed.
    EXPECT_FALSE(std::equal(one.begin() + 32, one.begin() + 48, other.begin() + 32));
}

TEST(ListFormat, NoTextStandsInTheBytesAndEveryRowHasOneLength)
{
    const Bytes blob = encode(kRows);
    // Looks for the text as the format would write it, low byte first. An empty text would be
    // found in any list, so it must not be asked for.
    const auto holds = [&](std::u16string_view text) {
        Bytes utf16;
        for (const char16_t unit : text) {
            utf16.push_back(static_cast<std::uint8_t>(unit));
            utf16.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        return std::search(blob.begin(), blob.end(), utf16.begin(), utf16.end()) != blob.end();
    };
    for (const ListRow &row : kRows)
        for (const std::u16string *text : {&row.ticket, &row.id, &row.name, &row.score})
            EXPECT_FALSE(holds(*text)) << testing::PrintToString(*text);
    // The telephone number is meant to be readable. Finding it also shows that the search works,
    // without which the refusals above would prove little.
    EXPECT_TRUE(holds(u"0743-1234567"));
    // The shortest and the longest texts take the same room.
    const std::vector<ListRow> shortest = {{u"1", u"2", u"", u""}};
    // The limit covers name and score together: kMostRowUnits - 1 units of name and one of score
    // fill the row exactly.
    const std::vector<ListRow> longest = {
        {u"1", u"2", std::u16string(candidates::kMostRowUnits - 1, u'名'), u"1"}};
    EXPECT_EQ(encode(shortest).size(), encode(longest).size());
}

TEST(ListFormat, ProgressReachesEveryRowAndACancelStopsTheSealing)
{
    std::vector<ListRow> rows;
    for (int r = 0; r < 20; ++r)
        rows.push_back({std::u16string(1, static_cast<char16_t>(u'A' + r)), u"1", u"名", u"1"});
    std::size_t last = 0;
    candidates::SealingOptions options;
    // The count may repeat between calls but may not fall. Returning true lets the sealing go on;
    // returning false ends it with SealingCancelled.
    options.progress = [&](std::size_t sealed, std::size_t total) {
        EXPECT_EQ(total, rows.size());
        EXPECT_GE(sealed, last);
        last = sealed;
        return true;
    };
    EXPECT_NO_THROW(encodeList(rows, u"1-1", kCost, options));
    // The last report must name the full count, so a caller's progress display can reach its end.
    EXPECT_EQ(last, rows.size());
    options.progress = [](std::size_t, std::size_t) {
        return false;
    };
    EXPECT_THROW(encodeList(rows, u"1-1", kCost, options), candidates::SealingCancelled);
}

TEST(ListFormat, TheMostRowsThatFitComeBack)
{
    std::vector<ListRow> rows(candidates::kMaxRows);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string digits = std::to_string(r);
        // The row's number serves as its ticket, which keeps every pair distinct under the one ID.
        rows[r] = {std::u16string(digits.begin(), digits.end()), u"X", u"名", u"1"};
    }
    const Bytes blob = encode(rows, u"1-1");
    const auto decoded = decodeList(blob);
    ASSERT_EQ(decoded.fault, ListFault::None);
    ASSERT_EQ(decoded.list.rowCount(), candidates::kMaxRows);
    // deriveRowKey takes the ID first and then the ticket. The salt comes from the decoded list,
    // since a key made with another salt matches no tag.
    const auto key = candidates::deriveRowKey(u"X", rows.back().ticket, decoded.list.salt(), kCost);
    bool opened = false;
    // The row last in the sheet may stand anywhere in the list, so it is looked for by its tag. If
    // no tag matches, opened stays false and the test fails.
    for (std::size_t r = 0; r < decoded.list.rowCount(); ++r)
        if (decoded.list.tag(r) == key.tag)
            opened = candidates::openRow(key, decoded.list.sealed(r)).has_value();
    EXPECT_TRUE(opened);
}

TEST(ListFormat, EncoderRefusesWhatCannotBeWritten)
{
    EXPECT_THROW(encode({}), std::length_error);
    EXPECT_THROW(encode(std::vector<ListRow>(candidates::kMaxRows + 1, kRows[0])),
                 std::length_error);
    ListRow longRow = kRows[0];
    // With its score this name is one unit over the limit. Taking one unit off below brings the
    // row exactly to it, so both sides of the bound are tried.
    longRow.name.assign(candidates::kMostRowUnits - longRow.score.size() + 1, u'名');
    EXPECT_THROW(encode(std::vector<ListRow>{longRow}), std::length_error);
    longRow.name.pop_back();
    EXPECT_NO_THROW(encode(std::vector<ListRow>{longRow}));
    // 65536 is the first length that a 16-bit count cannot hold.
    EXPECT_THROW(encode(kRows, std::u16string(65536, u'1')), std::length_error);
    // The same pair twice, whatever the names.
    std::vector<ListRow> twice = kRows;
    // Ticket and ID alone make the key, so this row would get the same tag as the first, and tags
    // must rise strictly.
    twice.push_back({kRows[0].ticket, kRows[0].id, u"别人", u"1"});
    EXPECT_THROW(encode(twice), std::invalid_argument);
    // Each cost has one value out of range, either 0 or 17 passes, or 7 or 262145 KiB, beside one
    // that is allowed, so each bound is tested by itself.
    for (const candidates::SealingCost cost :
         {candidates::SealingCost{0, 8}, candidates::SealingCost{1, 7},
          candidates::SealingCost{17, 8}, candidates::SealingCost{1, 256 * 1024 + 1}})
        EXPECT_THROW(encodeList(kRows, u"1-1", cost), std::invalid_argument);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// The change is a plain function pointer, so its lambda cannot capture anything.
struct Damage {
    const char *name;
    void (*apply)(Bytes &);
    ListFault fault;
};

void PrintTo(const Damage &d, std::ostream *os)
{
    *os << d.name;
}

// The decoder reports the first fault it meets, in the order magic, version, length, checksum and
// then structure. A change from byte 20 on must therefore be followed by rechecksum to get past
// ListFault::Checksum. With 2 rows stated, for example, the layout would end at 74 + 192 = 266 of
// the 362 bytes, which gives Layout.
class DamagedList : public testing::TestWithParam<Damage> {};

TEST_P(DamagedList, IsRefusedWithItsFault)
{
    Bytes blob = encode(kRows);
    GetParam().apply(blob);
    EXPECT_EQ(decodeList(blob).fault, GetParam().fault);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Kinds, DamagedList, testing::Values(
    Damage{"nothing", [](Bytes &b) { b.clear(); }, ListFault::Missing},
    Damage{"magic_changed", [](Bytes &b) { b[0] = 'c'; }, ListFault::Magic},
    Damage{"other_file", [](Bytes &b) { b = Bytes{'M', 'Z', 0x90, 0}; }, ListFault::Magic},
    Damage{"magic_only", [](Bytes &b) { b.resize(8); }, ListFault::Length},
    Damage{"version_1", [](Bytes &b) { put32(b, 8, 1); }, ListFault::Version},
    Damage{"version_3", [](Bytes &b) { put32(b, 8, 3); }, ListFault::Version},
    Damage{"version_0", [](Bytes &b) { put32(b, 8, 0); }, ListFault::Version},
    Damage{"byte_appended", [](Bytes &b) { b.push_back(0); }, ListFault::Length},
    Damage{"last_byte_cut", [](Bytes &b) { b.pop_back(); }, ListFault::Length},
    Damage{"length_field_changed", [](Bytes &b) { put32(b, 12, read32(b, 12) + 2); }, ListFault::Length},
    Damage{"text_changed", [](Bytes &b) { b[b.size() - 2] ^= 1; }, ListFault::Checksum},
    Damage{"checksum_changed", [](Bytes &b) { b[16] ^= 0x80; }, ListFault::Checksum},
    Damage{"row_count_changed", [](Bytes &b) { put32(b, 20, 2); }, ListFault::Checksum},
    Damage{"no_rows", [](Bytes &b) { put32(b, 20, 0); rechecksum(b); }, ListFault::RowCount},
    Damage{"more_rows_than_fit", [](Bytes &b) { put32(b, 20, 32767); rechecksum(b); }, ListFault::RowCount},
    Damage{"huge_row_count", [](Bytes &b) { put32(b, 20, 0xFFFFFFFFu); rechecksum(b); }, ListFault::RowCount},
    Damage{"no_passes", [](Bytes &b) { put32(b, 24, 0); rechecksum(b); }, ListFault::Cost},
    Damage{"too_many_passes", [](Bytes &b) { put32(b, 24, 17); rechecksum(b); }, ListFault::Cost},
    Damage{"too_little_memory", [](Bytes &b) { put32(b, 28, 7); rechecksum(b); }, ListFault::Cost},
    Damage{"four_gibibytes", [](Bytes &b) { put32(b, 28, 4u << 20); rechecksum(b); }, ListFault::Cost},
    Damage{"the_most_there_is", [](Bytes &b) { put32(b, 24, 0xFFFFFFFFu); put32(b, 28, 0xFFFFFFFFu); rechecksum(b); }, ListFault::Cost},
    Damage{"fewer_rows_said", [](Bytes &b) { put32(b, 20, 2); rechecksum(b); }, ListFault::Layout},
    Damage{"more_rows_said", [](Bytes &b) { put32(b, 20, 4); rechecksum(b); }, ListFault::Layout},
    Damage{"telephone_count_past_the_end", [](Bytes &b) { b[48] = 0xFF; b[49] = 0xFF; rechecksum(b); }, ListFault::Layout},
    Damage{"byte_appended_and_said", [](Bytes &b) { b.push_back(0); put32(b, 12, static_cast<std::uint32_t>(b.size())); rechecksum(b); }, ListFault::Layout},
    Damage{"rows_swapped", [](Bytes &b) { std::swap_ranges(b.end() - 96, b.end(), b.end() - 192); rechecksum(b); }, ListFault::TagOrder},
    Damage{"row_repeated", [](Bytes &b) { std::copy(b.end() - 192, b.end() - 96, b.end() - 96); rechecksum(b); }, ListFault::TagOrder}
), [](const auto &p) { return std::string(p.param.name); });
// clang-format on

TEST(ListFormat, EveryShorterPrefixIsRefused)
{
    const Bytes blob = encode(kRows, u"1-2");
    for (std::size_t n = 0; n < blob.size(); ++n) {
        // A copy of exactly n bytes, so that a read past it is caught.
        const Bytes prefix(blob.begin(), blob.begin() + static_cast<std::ptrdiff_t>(n));
        const ListFault fault = decodeList(prefix).fault;
        EXPECT_NE(fault, ListFault::None) << n << " bytes";
        // From 8 bytes on the answer is Length, even while the version field is still cut off, so
        // the decoder must check that a whole header is there before it reads the version.
        EXPECT_EQ(fault, n == 0  ? ListFault::Missing
                         : n < 8 ? ListFault::Magic
                                 : ListFault::Length)
            << n << " bytes";
    }
}

TEST(ListFormat, EveryFlippedByteIsRefused)
{
    const Bytes blob = encode(kRows, u"1-2");
    for (std::size_t at = 0; at < blob.size(); ++at) {
        Bytes damaged = blob;
        // One bit changes in each byte, which a CRC-32 always detects. Bytes 16 to 19 are the
        // stored checksum itself, and a change there gives the same fault as one in the content.
        damaged[at] ^= 0x10;
        const ListFault expected = at < 8    ? ListFault::Magic
                                   : at < 12 ? ListFault::Version
                                   : at < 16 ? ListFault::Length
                                             : ListFault::Checksum;
        EXPECT_EQ(decodeList(damaged).fault, expected) << "byte " << at;
    }
}

TEST(ListFormat, EveryFaultHasItsOwnMessage)
{
    std::vector<std::u16string_view> messages;
    // ListFault::None is left out because it is no fault. The faults are listed by hand, so a new
    // one is tested only once it is added here.
    for (const ListFault fault : {ListFault::Missing, ListFault::Magic, ListFault::Version,
                                  ListFault::Length, ListFault::Checksum, ListFault::RowCount,
                                  ListFault::Cost, ListFault::Layout, ListFault::TagOrder}) {
        const auto message = candidates::faultMessage(fault);
        EXPECT_FALSE(message.empty());
        // Each message is compared with those before it, which covers every pair once.
        EXPECT_EQ(std::count(messages.begin(), messages.end(), message), 0)
            << candidates::faultName(fault);
        messages.push_back(message);
    }
}

TEST(ListFormat, CodePointsBecomeUtf16)
{
    // Code points above U+FFFF take two units: U+20000 becomes D840 DC00, and U+10FFFF, the last
    // there is, becomes DBFF DFFF. The three code points thus give five units.
    EXPECT_EQ(candidates::toUtf16(U"王\U00020000\U0010FFFF"), u"王\U00020000\U0010FFFF");
}

} // namespace
