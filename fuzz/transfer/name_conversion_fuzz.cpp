// Names from a peer decoded from the session's transfer encoding into the
// host's (UTF-8): the converter either converts or refuses with the driver's
// exception, never crashes, and a name it accepted converts back to the same
// bytes when the transfer encoding is UTF-8 too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/operations/VuriException.h"
#include "engine/operations/VuriStringConverter.h"
#include "engine/session/ZyrpString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint16_t codes[] = {65001, 1200, 12000, 1};
    if (size == 0 || size > 65536) {
        return 0;
    }
    const uint16_t code = codes[data[0] % (sizeof(codes) / sizeof(codes[0]))];
    const _zyr::driver::VuriStringConverter converter("UTF-8", code);
    const _zyr::proto::ZyrpString peer(static_cast<uint16_t>(size - 1), data + 1);
    std::string host;
    try {
        host = converter.invert(peer);
    } catch (const _zyr::driver::VuriException&) {
        return 0;
    }
    std::unique_ptr<_zyr::proto::ZyrpString> back;
    try {
        back.reset(converter.convert(host));
    } catch (const _zyr::driver::VuriException&) {
        std::abort();  // what was decoded is valid text and encodes again
    }
    if (code == 65001) {
        const void* zero = memchr(data + 1, 0, size - 1);
        const size_t len =
            zero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - (data + 1)) : size - 1;
        if (back->getLength() != len || (len != 0 && memcmp(back->getBytesPtr(), data + 1, len) != 0)) {
            std::abort();
        }
    }
    return 0;
}
