/*
 * Converts text between a named charset, UTF-8 and code points, using iconv for every conversion.
 * Each function opens or reuses a Converter, whose convert call runs the whole input through iconv
 * and leaves the handle in its initial state for the next call. Decoding to UTF-8 goes through
 * UTF-32 in the machine's own byte order, which is also how the code points lie in a
 * std::u32string.
 */
#include "iconv_text.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <stdexcept>
#include <vector>

namespace candidate_list::detail {
namespace {

// The byte order is spelled out because plain "UTF-32" lets iconv put a byte-order mark before the
// text, which would count as an extra character.
constexpr const char *kCodePoints =
    std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";

// Owns one iconv handle. Copying is deleted because two owners would close it twice.
class Converter {
public:
    Converter(const char *to, const char *from)
        : m_cd(iconv_open(to, from))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " +
                                     to);
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Returns false at the first byte that cannot be converted; consumed
    // tells how far it got.
    bool convert(std::string_view in, std::string &out, std::size_t &consumed)
    {
        out.clear();
        char *src = const_cast<char *>(in.data());
        std::size_t srcLeft = in.size();
        std::vector<char> buffer(4096);
        bool ok = true;
        while (srcLeft > 0) {
            char *dst = buffer.data();
            std::size_t dstLeft = buffer.size();
            const std::size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer.data(), buffer.size() - dstLeft);
            // E2BIG only means the buffer is full, so the loop goes on with what is left: 2000
            // ASCII characters to UTF-32 take two rounds, 1024 and then 976. Other errors, a
            // character cut off at the end of the input among them, stop it.
            if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
                ok = false;
                break;
            }
        }
        if (ok) {
            char *dst = buffer.data();
            std::size_t dstLeft = buffer.size();
            // Writes out whatever the conversion still holds back, such as a closing shift
            // sequence.
            iconv(m_cd, nullptr, nullptr, &dst, &dstLeft);
            out.append(buffer.data(), buffer.size() - dstLeft);
        }
        // Runs after a failure too, since the thread_local converters are used again.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        consumed = in.size() - srcLeft;
        return ok;
    }

private:
    iconv_t m_cd;
};

} // namespace

std::string convertToUtf8(std::string_view bytes, const char *charset,
                          std::optional<DecodeFailure> &failure)
{
    // Through code points, not straight to UTF-8: glibc copies UTF-8 to UTF-8
    // without refusing the old five- and six-byte forms beyond U+10FFFF,
    // which every later step would then choke on.
    Converter decoder(kCodePoints, charset);
    std::string codePoints;
    std::size_t consumed = 0;
    failure.reset();
    if (!decoder.convert(bytes, codePoints, consumed)) {
        failure = DecodeFailure{consumed};
        return {};
    }
    static thread_local Converter encoder("UTF-8", kCodePoints);
    std::string out;
    if (!encoder.convert(codePoints, out, consumed))
        throw std::logic_error("decoded code points do not encode as UTF-8");
    return out;
}

std::u32string utf8ToCodePoints(std::string_view utf8)
{
    static thread_local Converter converter(kCodePoints, "UTF-8");
    std::string out;
    std::size_t consumed = 0;
    if (!converter.convert(utf8, out, consumed))
        throw std::invalid_argument("text is not UTF-8");
    std::u32string text(out.size() / 4, U'\0');
    std::memcpy(text.data(), out.data(), text.size() * 4);
    return text;
}

std::string codePointsTo(std::u32string_view text, const char *charset, bool &ok)
{
    Converter converter(charset, kCodePoints);
    std::string out;
    std::size_t consumed = 0;
    ok = converter.convert(
        std::string_view(reinterpret_cast<const char *>(text.data()), text.size() * 4), out,
        consumed);
    return out;
}

} // namespace candidate_list::detail
