#include "text.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <stdexcept>

namespace result_sheet::detail {
namespace {

constexpr const char *kCodePoints =
    std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";

// Opened once a thread: opening a converter costs more than checking a row.
class Utf8Decoder {
public:
    Utf8Decoder()
        : m_cd(iconv_open(kCodePoints, "UTF-8"))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot decode UTF-8");
    }
    ~Utf8Decoder() { iconv_close(m_cd); }
    Utf8Decoder(const Utf8Decoder &) = delete;
    Utf8Decoder &operator=(const Utf8Decoder &) = delete;

    // Decodes in into out (when given); false at the first byte that is not
    // UTF-8, with consumed how far it got.
    bool decode(std::string_view in, std::u32string *out, std::size_t &consumed)
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char *src = const_cast<char *>(in.data());
        std::size_t srcLeft = in.size();
        std::array<char32_t, 4096> buffer;
        bool ok = true;
        while (srcLeft > 0) {
            char *dst = reinterpret_cast<char *>(buffer.data());
            std::size_t dstLeft = sizeof buffer;
            const std::size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            if (out)
                out->append(buffer.data(), (sizeof buffer - dstLeft) / sizeof(char32_t));
            if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
                ok = false;
                break;
            }
        }
        consumed = in.size() - srcLeft;
        return ok;
    }

private:
    iconv_t m_cd;
};

Utf8Decoder &decoder()
{
    static thread_local Utf8Decoder d;
    return d;
}

} // namespace

// Through code points, not UTF-8 to UTF-8: glibc copies that without refusing
// the old five- and six-byte forms beyond U+10FFFF.
std::optional<std::size_t> utf8Failure(std::string_view bytes)
{
    std::size_t consumed = 0;
    if (decoder().decode(bytes, nullptr, consumed))
        return std::nullopt;
    return consumed;
}

std::u32string utf8ToCodePoints(std::string_view utf8)
{
    std::u32string out;
    std::size_t consumed = 0;
    if (!decoder().decode(utf8, &out, consumed))
        throw std::invalid_argument("text is not UTF-8");
    return out;
}

} // namespace result_sheet::detail
