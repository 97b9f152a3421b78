// Any template must end in either a stamped program or a fault, never both,
// never a crash or a read outside it; a stamped program carries the checksum
// of its bytes, and stamping it again with the same list changes nothing.

#include "stamper/pe_image.h"
#include "stamper/stamper.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::vector<std::uint8_t> list = {'C', 'J', 'C', 'X', 'L', 'I', 'S', 'T',
                                                   1,   0,   0,   0,   'f', 'u', 'z', 'z'};
    const auto result = stamper::stampCandidateList({data, size}, list);
    if (result.fault.has_value() == !result.program.empty())
        std::abort();
    if (result.fault) {
        if (stamper::english(*result.fault).empty() || stamper::chinese(*result.fault).empty())
            std::abort();
        return 0;
    }
    const auto parsed = stamper::pe::parse(result.program);
    const auto *image = std::get_if<stamper::pe::Image>(&parsed);
    if (!image || stamper::get32(result.program, image->optionalAt + stamper::pe::kCheckSum) !=
                      stamper::peChecksum(result.program, image->peAt))
        std::abort();
    if (stamper::stampCandidateList(result.program, list).program != result.program)
        std::abort();
    return 0;
}
