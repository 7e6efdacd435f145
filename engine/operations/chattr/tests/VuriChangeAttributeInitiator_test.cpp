// The owning side's half of a change-attributes ends its modules once the
// peer's FIN has come, also when the peer never said that its path list
// was complete.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/operations/VuriStringConverter.h"
#include "engine/operations/ZyrnProperties.h"
#include "engine/operations/ZyrnResponderProperties.h"
#include "engine/operations/chattr/VuriChangeAttributeLoader.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionNegotiationIntercepter.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionOperationHandler.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/session/ZyrpSessionDriverTable.h"
#include "engine/session/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "engine/session/tests/ZyrpStubSessionHub.h"
#include "fuzz/ReceivedMessage.h"
#include "testsupport/TempDir.h"

namespace {

using namespace _zyr::driver::chattr;

// The handshake hook of a session that is never negotiated here.
class Intercepter : public session::VuriChangeAttributeSessionNegotiationIntercepter {
public:
    using VuriChangeAttributeSessionNegotiationIntercepter::VuriChangeAttributeSessionNegotiationIntercepter;
    bool isUsingSessionSecurity() const override { return false; }
    bool isUserDirecotryFallbackAvailable() const override { return false; }
    bool isUsingPrivilegeSeparation() const override { return false; }
};

TEST(VuriChangeAttributeInitiator, ThePeersFinEndsAPathListNeverSaidComplete) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir work;
    // The opening REQUEST of the independent encoder: one path, the list
    // left open.
    std::ifstream in(std::string(ZYR_SOURCE_DIR) + "/fuzz/corpus/chattr_request/chown_numbers_trailing",
                     std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto request = zyrfuzz::receive<_zyr::proto::msg::ZyrpRequestMessage>(bytes.data(), bytes.size());
    ASSERT_NE(request, nullptr);
    _zyr::proto::ZyrpSessionProperties session;
    session.setNegotiatedProtocolVersion(0x19);
    session.setPeerProtocolVersion(0x19);
    session.setWorkingDirectory(work.path());
    zyrsesstest::OperationSessionHub hub;
    _zyr::driver::VuriStringConverter converter;
    _zyr::node::ZyrnResponderProperties responder;
    auto handler =
        std::make_unique<session::VuriChangeAttributeSessionOperationHandler>(7, &session, &hub, &converter, responder);
    handler->onNotified(request.get(), 2);
    ASSERT_FALSE(handler->isPathSupplyFinished());
    Intercepter intercepter(&session, handler.get(), responder);
    auto manager =
        std::make_unique<session::VuriChangeAttributeSessionManager>(&intercepter, handler.get(), &session, true);
    auto* adapter =
        static_cast<session::VuriChangeAttributeInitiatorSessionAdapter*>(manager->getSessionDriverHandle()->context);
    auto half = VuriChangeAttributeLoader::load(std::move(manager), _zyr::node::ZyrnProperties(), &converter);
    ASSERT_NE(half.initiator, nullptr);
    half.initiator->start();
    half.initiator->notifyRequest(true);
    bool closed = false;
    for (int i = 0; i < 400 && !closed; ++i) {
        // The session takes what the half sends.
        _zyr::proto::msg::ZyrpFileRequestMessage* file = nullptr;
        _zyr::proto::msg::ZyrpRequestMessage* sent = nullptr;
        _zyr::proto::msg::ZyrpSignalMessage* signal = nullptr;
        adapter->nextMessage(&file, &sent, &signal);
        delete file;
        delete sent;
        delete signal;
        closed = adapter->isClosedForFurtherRequests();
        if (!closed) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    half.initiator->unload();
    EXPECT_TRUE(closed) << "the modules never ended";
}

}  // namespace
