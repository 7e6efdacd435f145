/*
 * Turns a caught exception into one log line, picking level and text by the current threshold: 3
 * gives the INFO form, 2 the DEBUG form.
 */
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"

#include "engine/runtime/logging/ZyrLog.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::security {

void logCaught(const char* tag, int32_t line, const char* format, const sefo::_rt::SefoException& e) {
    if (ZYRLogGetLevel() > 2) {
        _SEFOLogInfo(tag, 0, line, format, e.getMessages().c_str());
    } else {
        _SEFOLogDebug(tag, 0, line, format, e.what());
    }
}

}  // namespace _zyr::security
