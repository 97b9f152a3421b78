// The cross build's stand-in for the list reader in the candidate table test:
// it reads the rows that list_rows.py wrote from the list on the build
// machine, tab-separated UTF-8, so that the table built for Windows is still
// checked against the list row by row.

#include "candidate_list/candidate_list.h"

#include <stdexcept>

namespace candidate_list {
namespace {

std::u32string decodeUtf8(std::string_view text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (i + length > text.size())
            throw std::runtime_error("truncated UTF-8 in the rows file");
        char32_t c = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        out += c;
        i += length;
    }
    return out;
}

} // namespace

ReadResult read(std::string_view bytes)
{
    ReadResult result;
    int line = 0;
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        std::string_view rest = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view{} : bytes.substr(end + 1);
        Row row{.line = ++line};
        for (auto *field : {&row.ticket, &row.name, &row.id, &row.score}) {
            const auto tab = rest.find('\t');
            *field = decodeUtf8(rest.substr(0, tab));
            rest = tab == std::string_view::npos ? std::string_view{} : rest.substr(tab + 1);
        }
        result.rows.push_back(std::move(row));
    }
    return result;
}

} // namespace candidate_list
