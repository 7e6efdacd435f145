// The accepting side's reading of the opening REQUEST of the
// working-directory operations: a printing's switches, and a change's
// switch and path, which the handler resolves against the session's
// working directory and home (read-only looks at the file system) and
// stores only when it leads to an existing directory; a refused one goes
// back in the RESPONSE's abort body.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "engine/operations/VuriStringConverter.h"
#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/working-directory/session/VuriChangeWorkingDirectorySessionOperationHandler.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionOperationHandler.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpStubSessionHub.h"
#include "fuzz/ReceivedMessage.h"
#include "sefo/rt/SefoException.h"

namespace {

using Request = _zyr::proto::msg::ZyrpRequestMessage;

// The handler reads the REQUEST, answers it, and what it took is read back.
template <class Handler, class Inspect>
void readAs(Request& request, Inspect inspect) {
    _zyr::proto::ZyrpSessionProperties session;
    session.setNegotiatedProtocolVersion(0x19);
    session.setPeerProtocolVersion(0x19);
    session.setUserHomeDirectory("/tmp");
    session.setWorkingDirectory("/");
    _zyr::node::ZyrnResponderProperties properties;
    zyrsesstest::OperationSessionHub hub;
    _zyr::driver::VuriStringConverter converter;
    Handler handler(7, &session, &hub, &converter, properties);
    try {
        handler.onNotified(&request, 2);
        inspect(handler, session);
        std::unique_ptr<_zyr::proto::msg::ZyrpResponseMessage> response(
            _zyr::proto::msg::ZyrpResponseMessage::createInstance(false));
        handler.onNextMessage(response.get(), 2);
        handler.onCompleted(response.get(), 2);
    } catch (const sefo::_rt::SefoException&) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Print = _zyr::driver::pwd::session::VuriPrintWorkingDirectorySessionOperationHandler;
    using Change = _zyr::driver::cwd::session::VuriChangeWorkingDirectorySessionOperationHandler;
    if (size > zyrfuzz::MOST_INPUT) return 0;
    std::unique_ptr<Request> request;
    try {
        request = zyrfuzz::receive<Request>(data, size);
    } catch (const sefo::_rt::SefoException&) {
        return 0;
    } catch (const std::runtime_error&) {
        return 0;
    }
    if (!request) return 0;
    readAs<Print>(*request, [](const Print& handler, const _zyr::proto::ZyrpSessionProperties&) {
        (void)handler.isLogical();
        (void)handler.isPhysical();
    });
    readAs<Change>(*request, [](const Change& handler, const _zyr::proto::ZyrpSessionProperties& session) {
        (void)handler.isPhysical();
        (void)handler.getNewWorkingDirectory().size();
        // Only an absolute directory is ever stored.
        if (session.getWorkingDirectory().empty() || session.getWorkingDirectory()[0] != '/') __builtin_trap();
    });
    return 0;
}
