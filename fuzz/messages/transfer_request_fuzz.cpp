// Reads outside bytes as a peer's opening REQUEST and hands it to the
// accepting side's transfer handler, which takes its options, paths and
// lists and answers with its RESPONSE. The session's document roots hold no
// readable directory, so a list the peer names is never read from the
// machine. A refused REQUEST ends in a protocol, transport or foundation
// exception; a crash, a hang or a huge allocation is a finding, and so is a
// temporary, partial or backup directory taken from the peer that does not
// stay a relative name on a side that writes the files (a sending side writes
// and backs up none: those directories are the peer's own, anywhere it chose).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/operations/VuriStringConverter.h"
#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/document-roots/ZyrnSessionDocumentRoots.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpStubSessionHub.h"
#include "engine/transfer/session/handler/VuriTransferSessionOperationHandler.h"
#include "fuzz/ReceivedMessage.h"
#include "sefo/rt/SefoException.h"

namespace {

using Handler = _zyr::driver::transfer::session::VuriTransferSessionOperationHandler;

bool relative(const std::string& path) {
    if (path.empty()) return true;
    if (path.front() == '/' || path.find('\0') != std::string::npos) return false;
    return path != ".." && path.rfind("../", 0) != 0 && path.find("/../") == std::string::npos &&
           (path.size() < 3 || path.compare(path.size() - 3, 3, "/..") != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > zyrfuzz::MOST_INPUT) return 0;
    std::unique_ptr<_zyr::proto::msg::ZyrpRequestMessage> request;
    try {
        request = zyrfuzz::receive<_zyr::proto::msg::ZyrpRequestMessage>(data, size);
    } catch (const sefo::_rt::SefoException&) {
        return 0;
    } catch (const std::runtime_error&) {
        return 0;
    }
    if (!request) return 0;

    _zyr::proto::ZyrpSessionProperties session;
    session.setNegotiatedProtocolVersion(0x19);
    session.setPeerProtocolVersion(0x19);
    session.setWorkingDirectory("/nonexistent-working-directory");
    _zyr::node::ZyrnResponderProperties properties;
    properties.addDocumentRootProperty("none", "/nonexistent-document-root", false, false, false, false, false);
    session.setDocumentRoots(_zyr::node::ZyrnSessionDocumentRoots::createInstance(properties));
    zyrsesstest::OperationSessionHub hub;
    _zyr::driver::VuriStringConverter converter;
    std::unique_ptr<Handler> handler(Handler::createInstanceOverSession(7, &session, &hub, &converter, properties));
    try {
        handler->onNotified(request.get(), 2);
        const bool writesHere = !handler->isInitiator();
        if (writesHere && (!relative(handler->getExchangedAtomicLikeSavingTemporaryDirectory()) ||
                           !relative(handler->getExchangedAtomicLikeSavingPartialDirectory()) ||
                           !relative(handler->getSyncExBackupDirectory()))) {
            __builtin_trap();
        }
        std::unique_ptr<_zyr::proto::msg::ZyrpResponseMessage> response(
            _zyr::proto::msg::ZyrpResponseMessage::createInstance(false));
        handler->onNextMessage(response.get(), 2);
        handler->onCompleted(response.get(), 2);
    } catch (const sefo::_rt::SefoException&) {}
    return 0;
}
