// Bytes from outside (file names, peer strings) decoded in a code set: the
// converter either decodes or refuses with its conversion error, never
// crashes, and what it decodes in a Unicode code set or ISO-8859-1 encodes
// back to the same bytes.
#include <boost/locale/encoding_errors.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "sefo/lang/SefoBytes_.h"
#include "sefo/lang/SefoLocale.h"
#include "sefo/lang/SefoStringBytesConverter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const codeSets[] = {"UTF-8", "ISO-8859-1", "CP932", "EUC-JP", "UTF-16", "UTF-32"};
    if (size == 0) {
        return 0;
    }
    const size_t which = data[0] % (sizeof(codeSets) / sizeof(codeSets[0]));
    const sefo::lang::SefoLocale locale(std::string(".") + codeSets[which]);
    const sefo::lang::SefoBytes_ bytes(size - 1, data + 1);
    auto* conv = sefo::lang::_sbconv::SefoStringBytesConverter::getInstance();
    std::wstring wide;
    try {
        wide = conv->convert2wide(bytes, locale);
    } catch (const boost::locale::conv::conversion_error&) {
        return 0;
    }
    std::unique_ptr<sefo::lang::SefoBytes_> back(conv->convert2bytes(wide, locale));
    if (which == 0 || which == 1) {
        // The general way stops at the first zero byte.
        const void* zero = memchr(data + 1, 0, size - 1);
        const size_t len = zero != nullptr ? static_cast<const uint8_t*>(zero) - (data + 1) : size - 1;
        if (back->length() != len || (len != 0 && memcmp(back->array(), data + 1, len) != 0)) {
            std::abort();
        }
    } else if (which >= 4) {
        if (back->length() != size - 1 || (size > 1 && memcmp(back->array(), data + 1, size - 1) != 0)) {
            std::abort();
        }
    }
    return 0;
}
