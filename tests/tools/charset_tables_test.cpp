// The tables the list reader decodes GB18030 with, and tells GBK and GB 2312
// characters by, against the build machine's iconv they were made from:
// every one-, two- and four-byte sequence and every code point, since the
// Windows tool has no iconv to fall back on.

#include "result_sheet/result_sheet.h"
#include "result_sheet/text.h"

#include <array>
#include <cerrno>
#include <gtest/gtest.h>
#include <iconv.h>
#include <optional>
#include <string>

namespace {

class Iconv {
public:
    Iconv(const char *to, const char *from)
        : m_cd(iconv_open(to, from))
    {
    }
    ~Iconv() { iconv_close(m_cd); }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;
    bool opened() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // The whole of in converted, or nothing.
    std::optional<std::string> convert(std::string_view in)
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char *src = const_cast<char *>(in.data());
        std::size_t srcLeft = in.size();
        std::array<char, 64> out{};
        char *dst = out.data();
        std::size_t dstLeft = out.size();
        if (iconv(m_cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        return std::string(out.data(), out.size() - dstLeft);
    }

private:
    iconv_t m_cd;
};

std::optional<std::string> fromTables(const std::string &bytes)
{
    std::size_t failure = 0;
    return result_sheet::detail::gb18030ToUtf8(bytes, failure);
}

std::string bytesOf(std::initializer_list<unsigned> values)
{
    std::string out;
    for (unsigned v : values)
        out += static_cast<char>(v);
    return out;
}

TEST(Gb18030Tables, DecodeEverySequenceAsIconvDoes)
{
    Iconv iconv("UTF-8", "GB18030");
    ASSERT_TRUE(iconv.opened());
    long compared = 0;
    const auto same = [&](const std::string &bytes) {
        ++compared;
        const auto expected = iconv.convert(bytes);
        const auto actual = fromTables(bytes);
        if (expected == actual)
            return true;
        ADD_FAILURE() << "bytes " << testing::PrintToString(bytes) << ": iconv "
                      << testing::PrintToString(expected) << ", tables "
                      << testing::PrintToString(actual);
        return false;
    };
    for (unsigned b1 = 0; b1 < 256; ++b1)
        ASSERT_TRUE(same(bytesOf({b1})));
    for (unsigned b1 = 0; b1 < 256; ++b1)
        for (unsigned b2 = 0; b2 < 256; ++b2)
            ASSERT_TRUE(same(bytesOf({b1, b2})));
    // Every four-byte sequence, and each of them with its third or fourth
    // byte just outside its range.
    for (unsigned b1 = 0x81; b1 <= 0xFE; ++b1)
        for (unsigned b2 = 0x30; b2 <= 0x39; ++b2)
            for (unsigned b3 = 0x80; b3 <= 0xFF; ++b3)
                for (unsigned b4 = 0x2F; b4 <= 0x3A; ++b4)
                    ASSERT_TRUE(same(bytesOf({b1, b2, b3, b4})));
    EXPECT_EQ(compared, 256 + 65536 + 126 * 10 * 128 * 12);
}

TEST(Gb18030Tables, DecodeAWholeTextAsIconvDoes)
{
    Iconv iconv("UTF-8", "GB18030");
    // Han in two bytes, a GBK-only name, a late ideograph in four bytes,
    // a character beyond the BMP, ASCII and CRLF.
    const std::string text = "\xD5\xC5\xCE\xB0,\x81\x40\x82\x35\x8F\x33\x95\x32\x82\x36\r\n";
    EXPECT_EQ(fromTables(text), iconv.convert(text));
    std::size_t failure = 0;
    EXPECT_FALSE(result_sheet::detail::gb18030ToUtf8("ab\r\n\xD5\xC5\xFF", failure));
    EXPECT_EQ(failure, 6u);
    EXPECT_FALSE(result_sheet::detail::gb18030ToUtf8("ab\x82\x35\x8F", failure));
    EXPECT_EQ(failure, 2u) << "a sequence cut off by the end";
}

TEST(CharsetTables, HoldEveryCodePointIconvEncodes)
{
    struct Set {
        const char *iconvName;
        result_sheet::Charset charset;
    };
    for (const Set set :
         {Set{"GBK", result_sheet::Charset::Gbk}, Set{"GB2312", result_sheet::Charset::Gb2312}}) {
        Iconv iconv(set.iconvName, "UTF-32LE");
        ASSERT_TRUE(iconv.opened());
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            const std::string unit(reinterpret_cast<const char *>(&c), sizeof c);
            const auto encoded = iconv.convert(unit);
            // iconv drops the tag characters without a word: not held.
            const bool held = encoded && !encoded->empty();
            ASSERT_EQ(result_sheet::encodable(std::u32string(1, c), set.charset), held)
                << set.iconvName << " U+" << std::hex << static_cast<unsigned>(c);
        }
    }
}

} // namespace
