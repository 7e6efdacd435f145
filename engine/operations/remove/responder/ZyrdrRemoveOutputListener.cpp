#include "engine/operations/remove/responder/ZyrdrRemoveOutputListener.h"

#include <cstdio>

#include "engine/operations/files/VuriSafeName.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::remove::responder {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::remove::responder::ZyrdrRemoveOutputListenerImpl";
}

std::string ZyrdrRemoveOutputListenerImpl::line(uint64_t targets, uint32_t targetIndex, uint32_t sequence,
                                                const std::string& status, uint16_t reason, const std::string& path,
                                                bool directoryEnter, bool directoryExit) {
    const char* code = directoryEnter ? "DE" : (directoryExit ? "DX" : "FR");
    char head[96];
    if (targets >= 2)
        std::snprintf(head, sizeof head, "%s %04X %s %08X TARGET%u ", status.c_str(), reason, code, sequence,
                      targetIndex);
    else
        std::snprintf(head, sizeof head, "%s %04X %s %08X ", status.c_str(), reason, code, sequence);
    return head + VuriSafeName::escape(path);
}

void ZyrdrRemoveOutputListenerImpl::onFile(uint32_t targetIndex, uint32_t sequence, const std::string& status,
                                           uint16_t reason, const std::string& path, bool directoryEnter,
                                           bool directoryExit) {
    _SEFOOLog(_handler, CLAZZ, 0, __LINE__, "%s",
              line(_targets, targetIndex, sequence, status, reason, path, directoryEnter, directoryExit).c_str());
}

}  // namespace _zyr::driver::remove::responder
