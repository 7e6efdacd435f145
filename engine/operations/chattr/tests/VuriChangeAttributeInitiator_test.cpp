// The owning side's half of a change-attributes ends its modules once the
// peer's FIN has come, also when the peer never said that its path list
// was complete, and once every file it reported was answered, also with
// the peer's "no room" (0x9FFF).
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
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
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

// The owning half loaded from the independent encoder's opening REQUEST
// (one path, "x" in the working directory, the list left open), started,
// with the peer's FIN taken. Without the file x the half only reports its
// failure, which needs no answer.
struct LoadedInitiator {
    explicit LoadedInitiator(bool withFile) {
        if (withFile) std::ofstream(work.file("x")) << "x\n";
        std::ifstream in(std::string(ZYR_SOURCE_DIR) + "/fuzz/corpus/chattr_request/chown_numbers_trailing",
                         std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        request = zyrfuzz::receive<_zyr::proto::msg::ZyrpRequestMessage>(bytes.data(), bytes.size());
        if (request == nullptr) return;
        session.setNegotiatedProtocolVersion(0x19);
        session.setPeerProtocolVersion(0x19);
        session.setWorkingDirectory(work.path());
        handler = std::make_unique<session::VuriChangeAttributeSessionOperationHandler>(7, &session, &hub, &converter,
                                                                                        responder);
        handler->onNotified(request.get(), 2);
        intercepter = std::make_unique<Intercepter>(&session, handler.get(), responder);
        auto manager = std::make_unique<session::VuriChangeAttributeSessionManager>(intercepter.get(), handler.get(),
                                                                                    &session, true);
        adapter = static_cast<session::VuriChangeAttributeInitiatorSessionAdapter*>(
            manager->getSessionDriverHandle()->context);
        half = VuriChangeAttributeLoader::load(std::move(manager), _zyr::node::ZyrnProperties(), &converter);
        if (half.initiator == nullptr) return;
        half.initiator->start();
        half.initiator->notifyRequest(true);
    }
    ~LoadedInitiator() {
        if (half.initiator != nullptr) half.initiator->unload();
    }

    // Takes what the half sends, as the session does, answering each file
    // it reports with answer, until the adapter closes for further requests
    // or the time runs out; whether it closed.
    template <class Answer>
    bool runUntilClosed(Answer answer) {
        for (int i = 0; i < 400; ++i) {
            _zyr::proto::msg::ZyrpFileRequestMessage* file = nullptr;
            _zyr::proto::msg::ZyrpRequestMessage* sent = nullptr;
            _zyr::proto::msg::ZyrpSignalMessage* signal = nullptr;
            adapter->nextMessage(&file, &sent, &signal);
            if (auto* files = dynamic_cast<_zyr::proto::msg::ZyrpMultipleFileRequestMessage*>(file)) {
                for (files->resetIterator(); files->hasNext();) {
                    files->next();
                    answer(files->getFileSequence());
                }
            }
            delete file;
            delete sent;
            delete signal;
            if (adapter->isClosedForFurtherRequests()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    zyrtest::TempDir work;
    std::unique_ptr<_zyr::proto::msg::ZyrpRequestMessage> request;
    _zyr::proto::ZyrpSessionProperties session;
    zyrsesstest::OperationSessionHub hub;
    _zyr::driver::VuriStringConverter converter;
    _zyr::node::ZyrnResponderProperties responder;
    std::unique_ptr<session::VuriChangeAttributeSessionOperationHandler> handler;
    std::unique_ptr<Intercepter> intercepter;
    session::VuriChangeAttributeInitiatorSessionAdapter* adapter = nullptr;
    VuriChangeAttributeLoader::LoadedHalf half;
};

TEST(VuriChangeAttributeInitiator, ThePeersFinEndsAPathListNeverSaidComplete) {
    zyrsesstest::BothSidesSystemScope system;
    LoadedInitiator loaded(false);
    ASSERT_NE(loaded.half.initiator, nullptr);
    EXPECT_FALSE(loaded.handler->isPathSupplyFinished());
    EXPECT_TRUE(loaded.runUntilClosed([](uint32_t) {})) << "the modules never ended";
}

// A file the requesting side had no room for (0x9FFF) is never answered
// again: it ends there, and the operation does not wait for it for ever.
TEST(VuriChangeAttributeInitiator, AFileThePeerHadNoRoomForEndsTheWait) {
    zyrsesstest::BothSidesSystemScope system;
    LoadedInitiator loaded(true);
    ASSERT_NE(loaded.half.initiator, nullptr);
    int answered = 0;
    EXPECT_TRUE(loaded.runUntilClosed([&](uint32_t sequence) {
        ++answered;
        loaded.half.initiator->notifyFileResponse(sequence, false, true, 0x9FFF);
    })) << "the operation waits for the file";
    EXPECT_EQ(answered, 1);
}

}  // namespace
