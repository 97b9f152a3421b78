// Any bytes given as the program file's list must decode to a fault or to a
// list, never crash or read past them; a list that decodes has a row count
// and a cost within bounds and its rows in strict order of tags. The first
// byte chooses whether the rest is taken as it is or given a good header and
// checksum first, so that the walk through the rows is reached as a
// hand-editor who fixed the checksum would reach it.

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
        bytes.assign(candidates::kListMagic.begin(), candidates::kListMagic.end());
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
    const candidates::SealingCost cost = list.cost();
    if (cost.passes < candidates::kTestCost.passes || cost.passes > candidates::kMostCost.passes ||
        cost.memoryKiB < candidates::kTestCost.memoryKiB ||
        cost.memoryKiB > candidates::kMostCost.memoryKiB)
        std::abort();
    for (std::size_t r = 0; r < list.rowCount(); ++r) {
        (void)list.sealed(r);
        if (r > 0 && !(list.tag(r - 1) < list.tag(r)))
            std::abort();
    }
    return 0;
}
