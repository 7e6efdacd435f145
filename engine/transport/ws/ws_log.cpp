#include "engine/transport/ws/ws_log.h"

#include <libwebsockets.h>

#include <cstring>
#include <mutex>
#include <string>

#include "sefo/_std/log.h"

namespace {

const char* const TAG = "engine/transport/ws";

void emit(int level, const char* line) {
    if (line == nullptr) return;
    size_t length = std::strlen(line);
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) --length;
    const std::string text(line, length);
    if ((level & LLL_ERR) != 0) {
        _SEFOLogErr(TAG, 0, 0, "%s", text.c_str());
    } else if ((level & LLL_WARN) != 0) {
        _SEFOLogWarn(TAG, 0, 0, "%s", text.c_str());
    } else {
        // The library's notices are its start-up chatter (version, features,
        // TLS mode of a virtual host), details for whoever debugs.
        _SEFOLogDebug(TAG, 0, 0, "%s", text.c_str());
    }
}

}  // namespace

void ws_log_through_facade() {
    static std::once_flag routed;
    std::call_once(routed, [] { lws_set_log_level(LLL_ERR | LLL_WARN | LLL_NOTICE | LLL_INFO | LLL_USER, emit); });
}
