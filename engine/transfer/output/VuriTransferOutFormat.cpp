#include "engine/transfer/VuriTransferUtility.h"

#include <unistd.h>

#include "engine/runtime/ZyruDateTimeUtility.h"
#include "engine/runtime/owners-and-modes/ZyruUnixStatUtility.h"
#include "engine/runtime/string.h"
#include "engine/transfer/output/ZyrRsyncCompatLogHandler.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::driver::transfer {

namespace {

const char* const LETTERS = "cstpoguax";  // bytes 3 to 11

// The eleven item-change characters, or empty without item-change data.
std::string itemChanges(const VuriTransferOutFormatEntry& e) {
    if (e.itemChanges == nullptr || (e.itemChanges[0] & 0x80) == 0) return {};
    std::string out;
    out += (e.isDirectory || e.isLink || e.isDevice || e.isSpecial) ? 'c' : '<';
    out += e.isLink ? 'L' : e.isDirectory ? 'd' : e.isDevice ? 'D' : e.isSpecial ? 'S' : 'f';
    for (int i = 3; i <= 11; ++i) {
        const uint8_t v = e.itemChanges[i];
        const char letter = LETTERS[i - 3];
        char c = '?';
        if (v == 1) {
            c = '+';
        } else if (v == 2) {
            c = letter;
        } else if (v == 15) {
            c = '.';
        } else if (i == 5 && v == 3) {
            c = 'T';
        } else if (i == 9 && v == 3) {
            c = 'n';
        } else if (i == 9 && v == 4) {
            c = 'b';
        }
        out += c;
    }
    return out;
}

}  // namespace

bool VuriTransferUtility::needsLogOutFormatBeforeProgress(const std::string& format) {
    return !format.empty() && format.find("%i") == std::string::npos && format.find("%C") == std::string::npos &&
           format.find("%b") == std::string::npos;
}

std::string VuriTransferUtility::expandOutFormat(const std::string& format, const char* operation,
                                                 const std::string& user, const VuriTransferOutFormatEntry& e) {
    std::string out;
    out.reserve(format.size() + e.name.size());
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 == format.size()) {
            out += format[i];
            continue;
        }
        switch (format[i + 1]) {
            case 'b':
                if (e.transferred >= 0) out += std::to_string(e.transferred);
                break;
            case 'B':
                out += util::ZyruUnixStatUtility::toModeString(e.mode);
                break;
            case 'C':
                if (e.checksum != nullptr) out += _zyr::_rt::to_hex_tstring(e.checksum, e.checksumLength);
                break;
            case 'G':
                out += std::to_string(e.gid);
                break;
            case 'i':
                out += itemChanges(e);
                break;
            case 'L':
                if (!e.linkTarget.empty()) out += "-> " + e.linkTarget;
                break;
            case 'l':
                if (e.length >= 0) out += std::to_string(e.length);
                break;
            case 'M':
                out += util::ZyruDateTimeUtility::toDateTimeString(e.modified, '-', true);
                break;
            case 'n':
                out += e.name;
                break;
            case 'o':
                out += operation != nullptr ? operation : "";
                break;
            case 'p':
                out += std::to_string(getpid());
                break;
            case 't':
                out += util::ZyruDateTimeUtility::currentDateTimeAsString(' ', true);
                break;
            case 'u':
                out += user;
                break;
            case 'U':
                out += std::to_string(e.uid);
                break;
            default:
                out += format[i];
                continue;  // not an escape: the next character is read as it stands
        }
        ++i;
    }
    return out;
}

void VuriTransferUtility::logOutFormat(const std::string& format, const char* operation, const std::string& user,
                                       const VuriTransferOutFormatEntry& entry) {
    std::string line;
    try {
        line = expandOutFormat(format, operation, user, entry);
    } catch (const sefo::_rt::SefoException&) {
        return;  // no local time: no line
    } catch (const std::bad_alloc&) {
        return;
    }
    _ZYR_RsyncCompatLog(0x100, 0, 0, "%s", line.c_str());
}

}  // namespace _zyr::driver::transfer
