#include "engine/transfer/session/VuriTransferPeerValues.h"

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "sefo/io/SefoIOException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::session::peer {

void refuse(const char* clazz, int line, const std::string& message, uint16_t reason) {
    throw _zyr::proto::ZyrpException(clazz, line, message, reason);
}

void checkDirectory(const char* clazz, const std::string& name, const char* what, int line) {
    if (name.empty()) return;
    try {
        responder::ZyrdtrDestination::_checkPeerName(name);
    } catch (const sefo::io::SefoIOException&) {
        refuse(clazz, line,
               std::string("The peer's ") + what + " (" + safe(name) +
                   ") was refused: it must be a relative name that does not climb with \"..\".",
               ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT);
    }
}

void checkNamePart(const char* clazz, const std::string& part, const char* what, int line) {
    if (part.find('/') != std::string::npos || part.find('\0') != std::string::npos) {
        // Refused as a directory leading out is, with its reason: the
        // opening is then answered with it, where a refusal without one
        // ended the session unanswered and the peer waited out its
        // transport time-out.
        refuse(clazz, line, std::string("The peer's ") + what + " must not hold a \"/\" or a NUL byte.",
               ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT);
    }
}

}  // namespace _zyr::driver::transfer::session::peer
