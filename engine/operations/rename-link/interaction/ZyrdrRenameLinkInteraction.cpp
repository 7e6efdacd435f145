#include "engine/operations/rename-link/interaction/ZyrdrRenameLinkInteraction.h"

#include <cstdio>

#include "engine/operations/files/VuriSafeName.h"
#include "engine/operations/rename-link/VuriRenameLinkPaths.h"
#include "engine/protocol/interaction/ZyrpConsole.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::renamelink::responder {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::renamelink::responder::ZyrdrRenameLinkOutputLog";
}

std::string ZyrdrRenameLinkConsoleConfirmation::prompt(const ZyrdrRenameLinkConfirmationEvent& event) {
    const std::string target =
        event.destinationAsDirectory
            ? VuriRenameLinkPaths::join(event.destinationPath, VuriRenameLinkPaths::lastName(event.sourcePath))
            : event.destinationPath;
    const bool rename = event.kind == VuriRenameLinkKind::RENAME;
    return std::string(rename ? "Overwrite file : " : "Replace file as link : ") + VuriSafeName::escape(target) +
           " ? [yes/no] ";
}

std::optional<bool> ZyrdrRenameLinkConsoleConfirmation::confirm(const ZyrdrRenameLinkConfirmationEvent& event) {
    if (!event.targetExists) return std::nullopt;
    return _zyr::proto::interaction::handler::ZyrpConsole::standard().askYes(prompt(event));
}

std::string ZyrdrRenameLinkOutputLog::line(VuriRenameLinkKind kind, const std::string& status, uint16_t reason,
                                           uint32_t sequence, const std::string& path) {
    char head[64];
    std::snprintf(head, sizeof head, "%s %04X %s %08X ", status.c_str(), reason,
                  kind == VuriRenameLinkKind::RENAME ? "FM" : "FL", sequence);
    return head + VuriSafeName::escape(path);
}

void ZyrdrRenameLinkOutputLog::onFile(uint32_t, uint32_t sequence, const std::string& status, uint16_t reason,
                                      const std::string& path) {
    _SEFOOLog(_handler, CLAZZ, 0, __LINE__, "%s", line(_kind, status, reason, sequence, path).c_str());
}

}  // namespace _zyr::driver::renamelink::responder
