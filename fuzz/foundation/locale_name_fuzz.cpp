// Locale names (from the environment) and umask texts (from settings): the
// locale parser either splits a name into parts that rebuild it or refuses
// it with its argument exception; the umask parser accepts only octal digits
// and answers the value they spell.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/types.h>

#include "sefo/_std/tfile.h"
#include "sefo/lang/SefoLocale.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        sefo::lang::SefoLocale l(text);
        if (l.getFormatted() != text || l.getLanguage().find_first_of("_.@") != std::string::npos) {
            std::abort();
        }
    } catch (const sefo::_rt::SefoIllegalArgumentException&) {
        if (text.find('.') == std::string::npos || text.find('.') < text.find('@')) {
            std::abort();
        }
    }
    const std::string ctext = text.substr(0, text.find('\0'));
    mode_t mask = 0;
    if (Sefo_umask_scan(ctext.c_str(), &mask) == 0) {
        if (ctext.find_first_not_of("01234567") != std::string::npos) {
            std::abort();
        }
        char buf[32];
        snprintf(buf, sizeof(buf), "%o", static_cast<unsigned>(mask));
        if (std::string(buf) != ctext.substr(std::min(ctext.find_first_not_of('0'), ctext.size() - 1))) {
            std::abort();
        }
    }
    return 0;
}
