// A networked transfer's endpoints over the in-process loop-back: the
// accepting endpoint owns its session, as the server's does, and the
// requesting one borrows its own.
#include "engine/transfer/node/ZyrnEndPointTransfer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"
#include "engine/protocol/endpoint/ZyrtLocalLoopbackChannel.h"
#include "engine/runtime/interprocess/ZyrPayloadSpares.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "engine/session/tests/ZyrpLoopbackAcceptance.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "engine/transfer/node/tests/LocalCopyRig.h"
#include "engine/transfer/session/ZyrdtSessionNegotiationIntercepter.h"
#include "engine/transfer/session/handler/VuriTransferSessionOperationHandler.h"
#include "testsupport/TempDir.h"
#include "testsupport/TransferBlockSizes.h"

namespace zyrn_end_point_transfer_test {

using _zyr::driver::transfer::session::VuriTransferSessionOperationHandler;
using _zyr::driver::transfer::session::ZyrdtSessionNegotiationIntercepter;
using _zyr::node::ZyrnEndPointTransfer;
using _zyr::node::ZyrnInitiatorTransferProperties;
using _zyr::node::ZyrnResponderProperties;
using _zyr::proto::ZyrpSession;
using _zyr::proto::ZyrpSessionProperties;

// What the server's session is set up with beyond the rig's defaults.
struct ServerSide {
    // Run at the end of each operation when not empty.
    std::string callbackScript;
};

// One download negotiated over the loop-back: the server's endpoint owns its
// session and its intercepter, the client's endpoint borrows the ones held
// here. Neither side is started.
struct NegotiatedDownload {
    _zyr::transport::ZyrtLocalLoopbackChannel loopback;
    std::unique_ptr<ZyrnEndPointTransfer> serving;
    std::unique_ptr<ZyrpSessionProperties> clientPropertiesUntilBuilt;
    std::unique_ptr<ZyrdtSessionNegotiationIntercepter> clientIntercepter;
    std::unique_ptr<ZyrpSession> clientSession;
    std::unique_ptr<ZyrnEndPointTransfer> receiving;

    NegotiatedDownload(ZyrnInitiatorTransferProperties options, const std::string& root, const ServerSide& side = {}) {
        ZyrnResponderProperties responder;
        zyrtest::applyTransferBlockSizes(responder);
        responder.setHostEncoding("UTF8");
        responder.addCharacterTransferEncoding("UTF8");
        responder.addDigestMethod("SHA256");
        responder.addCryptMethod("PLAIN");
        responder.setTransportTimeout(30);
        std::thread server([&] {
            std::unique_ptr<ZyrpSessionProperties> properties(ZyrpSessionProperties::createInstance(1));
            properties->setWorkingDirectory(root);
            properties->setUserHomeDirectory(root);
            properties->addCharacterTransferEncoding(ZyrdtSessionNegotiationIntercepter::toCodePageOnTransport("UTF8"));
            properties->addMessageDigestAlgorithm(
                ZyrdtSessionNegotiationIntercepter::toMessageDigestAlgorithmOnTransport("SHA256"));
            properties->addBlockCipherTransformation(
                ZyrdtSessionNegotiationIntercepter::toCipherTransformationOnTransport("PLAIN"));
            properties->setBlockCipherFlagsToNotify(0xC0);
            if (!side.callbackScript.empty())
                properties->setCallbackScript(true, side.callbackScript, root, false, false, false);
            ZyrpSessionProperties* held = properties.get();
            std::unique_ptr<VuriTransferSessionOperationHandler> handler(
                VuriTransferSessionOperationHandler::createInstanceAsSession(held, nullptr, nullptr, responder));
            auto intercepter = std::make_unique<ZyrdtSessionNegotiationIntercepter>(held, handler.get(), responder);
            std::unique_ptr<ZyrpSession> session =
                zyrsesstest::acceptOverLoopback(loopback, properties.release(), intercepter.get(), handler.get());
            constexpr bool SESSION_NOT_OWNED = false;
            serving = ZyrnEndPointTransfer::buildInSession(session.release(), intercepter.release(), std::move(handler),
                                                           responder, SESSION_NOT_OWNED);
        });
        options.setSrcHost("127.0.0.1");
        clientPropertiesUntilBuilt.reset(
            _zyr::node::ZyrnEndPointUtility::createSessionProperties(1, false, options, nullptr));
        ZyrpSessionProperties* properties = clientPropertiesUntilBuilt.get();
        std::unique_ptr<VuriTransferSessionOperationHandler> handler(
            VuriTransferSessionOperationHandler::createInstanceAsSession(false, properties, options, nullptr, nullptr));
        clientIntercepter =
            std::make_unique<ZyrdtSessionNegotiationIntercepter>(properties, handler.get(), options, nullptr);
        clientSession.reset(ZyrpSession::buildAsLocalLoopback(
            loopback.getClient(), clientPropertiesUntilBuilt.release(), clientIntercepter.get(), nullptr));
        clientSession->negotiate(handler.get());
        clientSession->validateNegotiatedOperation(handler.get());
        server.join();
        receiving = ZyrnEndPointTransfer::buildInSession(clientSession.get(), clientIntercepter.get(),
                                                         std::move(handler), options);
    }
};

// The download started on both sides.
struct StartedDownload : NegotiatedDownload {
    StartedDownload(const ZyrnInitiatorTransferProperties& options, const std::string& root)
        : NegotiatedDownload(options, root) {
        serving->start();
        receiving->start();
        clientSession->start();
    }
};

// The server's endpoint let go while its download runs (as the server lets
// its endpoint go when the run throws on an error path) halts and joins the
// session it owns before the session, and the half its threads call into,
// are freed: under the sanitizers a session freed under its own sender
// thread is a use after free, without them a crash now and then. The client
// then sees its peer gone and ends.
TEST(ZyrnEndPointTransfer, AnEndPointLetGoWhileItsSessionRunsJoinsTheSessionFirst) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    const std::string source = dir.file("many");
    ::mkdir(source.c_str(), 0755);
    for (int i = 0; i < 200; ++i) dir.write("many/f" + std::to_string(i), std::string(4096, 'a'));
    ::mkdir(dir.file("got").c_str(), 0755);
    for (int round = 0; round < 4; ++round) {
        ZyrnInitiatorTransferProperties options = zyrnodetest::localCopy(source + "/", dir.file("got") + "/");
        options.setCopyInRecursive(true);
        StartedDownload download(options, dir.path());
        download.serving.reset();
        download.receiving->abort(0xA001);
        download.clientSession->shutdown(false, false, false);
        download.clientSession->join();
        download.receiving.reset();
    }
}

// A run that its deadline aborts (the first check after the start, with the
// 8 MiB still on their way) is finished by the abort: the server's endpoint,
// which runs the download to its end as the server runs it, neither unloads
// its half once more (which threw) nor finishes the operation again, so its
// callback script runs once, with the run's exit code. The abort comes after
// everything was sent or before, as the loop-back goes, and the exit code is
// the abort's or the peer's answer accordingly.
TEST(ZyrnEndPointTransfer, ARunItsDeadlineAbortsIsFinishedOnce) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    dir.write("big", std::string(size_t{8} << 20, 'a'));
    ::mkdir(dir.file("got").c_str(), 0755);
    const std::string runs = dir.file("runs");
    dir.write("callback.sh", "#!/bin/sh\necho \"$1\" >> '" + runs + "'\n");
    ::chmod(dir.file("callback.sh").c_str(), 0755);
    ServerSide side;
    side.callbackScript = dir.file("callback.sh");
    NegotiatedDownload download(zyrnodetest::localCopy(dir.file("big"), dir.file("got") + "/"), dir.path(), side);
    const time_t past = ::time(nullptr) - 60;
    struct tm deadline {};
    ::localtime_r(&past, &deadline);
    download.serving->_setRunUntil(&deadline);
    std::string failure;
    std::thread server([&] {
        try {
            download.serving->execute();
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    download.receiving->start();
    download.clientSession->start();
    while (download.receiving->isWorking()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    download.receiving->shutdown();
    server.join();
    download.clientSession->shutdown(false, false, false);
    download.clientSession->join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(zyrtest::readFile(runs), std::to_string(download.serving->getExitCode()) + "\n");
}

// Over the loop-back the session hands the message objects themselves to
// the receiving half: each chunk's payload buffer passes from its message to
// the writer, which alone gives it back. Given back by both, the same memory
// would then be handed out to two chunks at once; here the file arrives
// whole and the buffers handed out after the download are all apart.
TEST(ZyrnEndPointTransfer, ADownloadOverTheLoopbackGivesEachChunkBufferBackOnce) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    std::string contents((size_t{4} << 20) + 17, '\0');
    for (size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<char>((i * 131 + i / 4096) & 0xFF);
    dir.write("big", contents);
    ::mkdir(dir.file("got").c_str(), 0755);
    NegotiatedDownload download(zyrnodetest::localCopy(dir.file("big"), dir.file("got") + "/"), dir.path());
    std::string failure;
    std::thread server([&] {
        try {
            download.serving->execute();
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    download.receiving->start();
    download.clientSession->start();
    while (download.receiving->isWorking()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    download.receiving->shutdown();
    server.join();
    download.clientSession->shutdown(false, false, false);
    download.clientSession->join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(download.receiving->getExitCode(), 0);
    EXPECT_TRUE(zyrtest::readFile(dir.file("got/big")) == contents) << "the file arrived otherwise";

    constexpr size_t CHUNK = 524288;  // the content block size of the copy
    std::set<void*> handedOut;
    for (size_t i = 0; i < _zyr::_rt::ZyrPayloadSpares::MAX_COUNT_; ++i) {
        void* buffer = _zyr::_rt::ZyrSystem::acquirePayloadBuffer(CHUNK);
        ASSERT_NE(buffer, nullptr);
        EXPECT_TRUE(handedOut.insert(buffer).second) << "buffer " << i << " was handed out already";
    }
    for (void* buffer : handedOut) _zyr::_rt::ZyrSystem::releasePayloadBuffer(buffer);
}

}  // namespace zyrn_end_point_transfer_test
