// Any bytes given as the program file's list must decode to a fault or to a
// list, never crash or read past them; a list that decodes is exactly what
// the encoder writes for its texts. The first byte chooses whether the rest
// is taken as it is or given a good header and checksum first, so that the
// walk through the texts is reached as a hand-editor who fixed the checksum
// would reach it.

#include "list_format.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::uint32_t crc32(const std::uint8_t *data, std::size_t size)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        c ^= data[i];
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

void put32(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::vector<std::uint8_t> bytes;
    if (data[0] & 1) {
        // The rest is the row count and the texts, under a header that holds.
        const std::string_view magic = "CJCXLIST";
        bytes.assign(magic.begin(), magic.end());
        put32(bytes, candidates::kListFormatVersion);
        put32(bytes, static_cast<std::uint32_t>(20 + size - 1));
        put32(bytes, crc32(data + 1, size - 1));
    }
    bytes.insert(bytes.end(), data + 1, data + size);

    const auto decoded = candidates::decodeList(bytes);
    if (decoded.fault != candidates::ListFault::None) {
        if (candidates::faultMessage(decoded.fault).empty())
            std::abort();
        return 0;
    }
    const auto &list = decoded.list;
    if (list.rowCount() == 0 || list.rowCount() > candidates::kMaxRows)
        std::abort();
    std::vector<candidates::ListRow> rows(list.rowCount());
    for (std::size_t r = 0; r < rows.size(); ++r)
        rows[r] = {list.text(candidates::ListColumn::Tickets, r),
                   list.text(candidates::ListColumn::Ids, r),
                   list.text(candidates::ListColumn::Names, r),
                   list.text(candidates::ListColumn::Scores, r)};
    if (candidates::encodeList(rows, list.telephone()) != bytes)
        std::abort();
    return 0;
}
