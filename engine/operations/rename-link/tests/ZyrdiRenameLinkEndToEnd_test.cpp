// A rename or link over a client and a server session joined by the
// in-process loop-back: the requesting half on the client, the owning half
// on the server, as over a network.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "engine/operations/ZyrnEndPointUtility.h"
#include "engine/operations/ZyrnResponderProperties.h"
#include "engine/operations/link/ZyrnInitiatorLinkProperties.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionManager.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionNegotiationIntercepter.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionOperationHandler.h"
#include "engine/operations/rename-link/ZyrdiRenameLinkInitiator.h"
#include "engine/operations/rename-link/ZyrdrRenameLinkResponder.h"
#include "engine/operations/rename/ZyrnInitiatorRenameProperties.h"
#include "engine/protocol/endpoint/ZyrtLocalLoopbackChannel.h"
#include "engine/session/ZyrpServerSession.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/ZyrpSessionChannelDefaultHandler.h"
#include "engine/session/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "testsupport/TempDir.h"

namespace {

using namespace _zyr::driver::renamelink;
using Handler = session::VuriRenameLinkSessionOperationHandler;
using Intercepter = session::VuriRenameLinkSessionNegotiationIntercepter;
using SessionManager = session::VuriRenameLinkSessionManager;

struct Lines : responder::ZyrdrRenameLinkOutputListener {
    void onFile(uint32_t, uint32_t sequence, const std::string& status, uint16_t reason,
                const std::string& path) override {
        text += responder::ZyrdrRenameLinkOutputLog::line(VuriRenameLinkKind::RENAME, status, reason, sequence, path) +
                "\n";
    }
    std::string text;
};

struct Answers : responder::ZyrdrRenameLinkConfirmationHandler {
    std::optional<bool> confirm(const responder::ZyrdrRenameLinkConfirmationEvent&) override {
        ++asked;
        return answer;
    }
    bool answer = false;
    int asked = 0;
};

// Runs one operation to its end; answers the requesting side's exit code.
uint16_t run(VuriRenameLinkKind kind, _zyr::node::ZyrnInitiatorRenameLinkProperties& options, const std::string& cwd,
             Lines& lines, Answers& answers) {
    _zyr::transport::ZyrtLocalLoopbackChannel loopback;
    _zyr::node::ZyrnResponderProperties responderProperties;
    std::unique_ptr<_zyr::proto::ZyrpSessionProperties> serverProperties(
        _zyr::proto::ZyrpSessionProperties::createInstance(1));
    serverProperties->setWorkingDirectory(cwd);
    serverProperties->setUserHomeDirectory(cwd);
    // The server offers what the client does.
    using Vocabulary = _zyr::driver::_session::VuriSessionNegotiationIntercepter;
    for (uint32_t i = 0; i < options.getNumberOfCharacterTransferEncodings(); ++i)
        serverProperties->addCharacterTransferEncoding(
            Vocabulary::toCodePageOnTransport(options.getCharacterTransferEncoding(i)));
    for (uint32_t i = 0; i < options.getNumberOfDigestMethod(); ++i)
        serverProperties->addMessageDigestAlgorithm(
            Vocabulary::toMessageDigestAlgorithmOnTransport(options.getDigestMethod(i)));
    for (uint32_t i = 0; i < options.getNumberOfCryptMethod(); ++i) {
        serverProperties->addBlockCipherTransformation(
            Vocabulary::toCipherTransformationOnTransport(options.getCryptMethod(i)));
        if (i == 0) serverProperties->setBlockCipherFlagsToNotify(0xC0);
    }
    auto* serverProps = serverProperties.get();
    Handler serverHandler(kind, 0, serverProps, nullptr, nullptr, responderProperties);
    Intercepter serverIntercepter(serverProps, &serverHandler, responderProperties);

    std::unique_ptr<_zyr::proto::ZyrpSession> serverSession;
    std::unique_ptr<initiator::ZyrdiRenameLinkInitiator> owning;
    std::string serverFailure;
    std::thread server([&] {
      try {
        std::unique_ptr<_zyr::proto::ZyrpServerSession> accepting(_zyr::proto::ZyrpServerSession::buildAsLocalLoopback(
            loopback.getServer(), _zyr::proto::ZyrpSessionChannelDefaultHandler::createInstance(),
            serverProperties.release(), &serverIntercepter));
        serverSession.reset(accepting->negotiate(&serverHandler));
        serverSession->validateNegotiatedOperation(&serverHandler);
        auto manager =
            std::make_unique<SessionManager>(&serverIntercepter, &serverHandler, serverSession->getProperties(), true);
        serverHandler.loadDriver(manager->getSessionDriverHandle());
        owning = initiator::ZyrdiRenameLinkInitiator::load(std::move(manager), responderProperties,
                                                            serverIntercepter.getStringConverter());
      } catch (const std::exception& e) {
        serverFailure = e.what();
        loopback.close();
      }
    });
    struct Join {
        std::thread& t;
        ~Join() { if (t.joinable()) t.join(); }
    } join{server};

    std::unique_ptr<_zyr::proto::ZyrpSessionProperties> clientProperties(
        _zyr::node::ZyrnEndPointUtility::createSessionProperties(VuriRenameLinkWire::typeOf(kind), false, options,
                                                                nullptr));
    auto* clientProps = clientProperties.get();
    Handler clientHandler(kind, 0, clientProps, nullptr, nullptr, options, &answers, &lines);
    Intercepter clientIntercepter(clientProps, &clientHandler, options, nullptr);
    std::unique_ptr<_zyr::proto::ZyrpSession> clientSession(_zyr::proto::ZyrpSession::buildAsLocalLoopback(
        loopback.getClient(), clientProperties.release(), &clientIntercepter, nullptr));
    try {
        clientSession->negotiate(&clientHandler);
        clientSession->validateNegotiatedOperation(&clientHandler);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
        loopback.close();
        return 0xFFFF;
    }
    server.join();
    if (!serverFailure.empty()) ADD_FAILURE() << serverFailure;
    if (owning == nullptr) return 0xFFFF;
    auto manager = std::make_unique<SessionManager>(&clientIntercepter, &clientHandler, clientSession->getProperties(),
                                                    false);
    clientHandler.loadDriver(manager->getSessionDriverHandle());
    auto requesting = responder::ZyrdrRenameLinkResponder::load(std::move(manager), options,
                                                                 clientIntercepter.getStringConverter());

    serverSession->start();
    clientSession->start();
    owning->start();
    requesting->start();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((owning->isPerforming() || requesting->isPerforming()) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    owning->unload();
    requesting->unload();
    clientSession->shutdown(false, false, false);
    clientSession->join();
    serverSession->shutdown(false, false, false);
    serverSession->join();
    clientHandler.unloadDriver();
    serverHandler.unloadDriver();
    const uint16_t code = requesting->getErrorCode();
    requesting.reset();
    owning.reset();
    return code;
}

// The offers of the tools API's defaults.
void offer(_zyr::node::ZyrnInitiatorRenameLinkProperties& options) {
    options.addCharacterTransferEncoding("UTF8");
    options.addDigestMethod("SHA256");
    options.addCryptMethod("PLAIN");
    options.setTransportTimeout(30);
    options.setInitialHeaderBlockSize(4096);
    options.setMaximumHeaderBlockSize(10485760);
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

TEST(ZyrdiRenameLinkEndToEnd, OneFileIsRenamedOverASessionPair) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    dir.write("a.txt", "a");
    _zyr::node::ZyrnInitiatorRenameProperties options;
    offer(options);
    options.addSource(dir.file("a.txt"));
    options.setDestination(dir.file("b.txt"));
    Lines lines;
    Answers answers;
    EXPECT_EQ(run(VuriRenameLinkKind::RENAME, options, dir.path(), lines, answers), 0);
    EXPECT_FALSE(exists(dir.file("a.txt")));
    EXPECT_TRUE(exists(dir.file("b.txt")));
    EXPECT_EQ(lines.text, "OK 0000 FM 00000001 " + dir.file("a.txt") + "\n");
}

}  // namespace
