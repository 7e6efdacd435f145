/*
 * Builds the one-line record of a directory and writes it to a log handler; the static line() also
 * serves the owning side's output.
 */
#include "engine/operations/mkd/interaction/ZyrdrMakeDirectoryOutput.h"

#include <cstdio>

#include "engine/operations/files/VuriSafeName.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::mkd::interaction {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::mkd::responder::ZyrdrMakeDirectoryOutputListenerImpl";
}

std::string ZyrdrMakeDirectoryOutputLog::line(const std::string& status, uint16_t reason, uint32_t sequence,
                                              const std::string& path) {
    // Holds only the fixed part, such as "OK 0000 DC 00000001 " with its 20 characters; the path
    // is appended as a string, so its length is not bound by the buffer.
    char head[64];
    std::snprintf(head, sizeof head, "%s %04X DC %08X ", status.c_str(), reason, sequence);
    return head + VuriSafeName::escape(path);
}

void ZyrdrMakeDirectoryOutputLog::onDirectory(uint32_t, uint32_t sequence, const std::string& status, uint16_t reason,
                                              const std::string& path) {
    _SEFOOLog(_handler, CLAZZ, 0, __LINE__, "%s", line(status, reason, sequence, path).c_str());
}

}  // namespace _zyr::driver::mkd::interaction
