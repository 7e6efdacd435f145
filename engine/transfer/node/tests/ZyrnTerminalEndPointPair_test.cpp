// A terminal session over the in-process loop-back: the requesting
// terminal logs in and opens operations, the accepting terminal hosts them
// one after another until the logout.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/operations/VuriSessionLevelOperationHandler.h"
#include "engine/operations/ZyrnEndPointUtility.h"
#include "engine/operations/ZyrnResponderProperties.h"
#include "engine/operations/login/VuriLoginSessionNegotiationIntercepter.h"
#include "engine/operations/login/VuriLoginSessionOperationHandler.h"
#include "engine/operations/rename/ZyrnInitiatorRenameProperties.h"
#include "engine/protocol/endpoint/ZyrtLocalLoopbackChannel.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/ZyrpSessionHandler.h"
#include "engine/session/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "engine/session/tests/ZyrpLoopbackAcceptance.h"
#include "engine/transfer/node/ZyrnTerminalEndPoint.h"
#include "engine/transfer/node/ZyrnTerminalEndPointInitiatorProperties.h"
#include "testsupport/TempDir.h"

namespace {

using _zyr::driver::login::session::VuriLoginSessionNegotiationIntercepter;
using _zyr::driver::login::session::VuriLoginSessionOperationHandler;
using _zyr::node::ZyrnTerminalEndPoint;

// An operation of a type the accepting terminal does not host (remove),
// opened as the logout opens: it keeps the abort reason of the RESPONSE.
class Unhosted : public _zyr::driver::_session::VuriSessionLevelOperationHandler {
public:
    Unhosted(uint16_t sequence, VuriLoginSessionNegotiationIntercepter& login,
             const _zyr::node::ZyrnInitiatorProperties& properties)
        : VuriSessionLevelOperationHandler("Unhosted", sequence, uint8_t{0x02}, login.getSessionProperties(),
                                           login.getSessionHandler(), login.getStringConverter(), properties) {}
    void onNotified(_zyr::proto::msg::ZyrpMessage* message, int exchange) override {
        if (auto* response = dynamic_cast<_zyr::proto::msg::ZyrpResponseMessage*>(message))
            reason = response->hasAbort() ? response->getAbortReason() : 0;
        VuriSessionLevelOperationHandler::onNotified(message, exchange);
    }
    std::atomic<uint16_t> reason{0};
};

TEST(ZyrnTerminalEndPointPair, AnUnhostedOperationIsRefusedAndTheSessionHostsTheNextOnes) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir home;
    ASSERT_EQ(::mkdir(home.file("d").c_str(), 0755), 0);
    home.write("a.txt", "a\n");

    _zyr::node::ZyrnTerminalEndPointInitiatorProperties options;
    options.addCharacterTransferEncoding("UTF8");
    options.addDigestMethod("SHA256");
    options.addCryptMethod("PLAIN");
    options.setTransportTimeout(30);

    _zyr::transport::ZyrtLocalLoopbackChannel loopback;
    _zyr::node::ZyrnResponderProperties responder;
    std::unique_ptr<_zyr::proto::ZyrpSessionProperties> serverProperties(
        _zyr::proto::ZyrpSessionProperties::createInstance(0x7e));
    serverProperties->setUserHomeDirectory(home.path());
    using Vocabulary = _zyr::driver::_session::VuriSessionNegotiationIntercepter;
    serverProperties->addCharacterTransferEncoding(Vocabulary::toCodePageOnTransport("UTF8"));
    serverProperties->addMessageDigestAlgorithm(Vocabulary::toMessageDigestAlgorithmOnTransport("SHA256"));
    serverProperties->addBlockCipherTransformation(Vocabulary::toCipherTransformationOnTransport("PLAIN"));
    serverProperties->setBlockCipherFlagsToNotify(0xC0);
    auto* serverProps = serverProperties.get();
    std::unique_ptr<VuriLoginSessionOperationHandler> serverLogin(
        VuriLoginSessionOperationHandler::createInstance(serverProps, nullptr, nullptr, responder));
    auto serverIntercepter =
        std::make_unique<VuriLoginSessionNegotiationIntercepter>(serverProps, serverLogin.get(), responder);

    // The accepting terminal: the endpoints it hosted, by their exit codes.
    std::vector<uint16_t> hosted;
    std::string serverFailure;
    std::thread server([&] {
        try {
            std::unique_ptr<_zyr::proto::ZyrpSession> session = zyrsesstest::acceptOverLoopback(
                loopback, serverProperties.release(), serverIntercepter.get(), serverLogin.get());
            session->joinOperation(serverLogin.get());
            auto terminal = ZyrnTerminalEndPoint::createBuildInSession(session.release(), serverIntercepter.release(),
                                                                       serverLogin.release(), responder);
            terminal->start();
            while (auto point = terminal->createWaitForNextOperationEndPoint()) {
                point->execute();
                hosted.push_back(point->getExitCode());
            }
            terminal->shutdown();
        } catch (const std::exception& e) {
            serverFailure = e.what();
            loopback.close();
        }
    });

    std::unique_ptr<_zyr::proto::ZyrpSessionProperties> clientProperties(
        _zyr::node::ZyrnEndPointUtility::createSessionProperties(0x7e, true, options, nullptr));
    auto* clientProps = clientProperties.get();
    std::unique_ptr<VuriLoginSessionOperationHandler> login(
        VuriLoginSessionOperationHandler::createInstance(clientProps, nullptr, nullptr, options));
    auto intercepter =
        std::make_unique<VuriLoginSessionNegotiationIntercepter>(clientProps, login.get(), options, nullptr);
    intercepter->setPauseRequiredOutOfOperation(true);
    std::unique_ptr<_zyr::proto::ZyrpSession> session(_zyr::proto::ZyrpSession::buildAsLocalLoopback(
        loopback.getClient(), clientProperties.release(), intercepter.get(), nullptr));
    try {
        session->negotiate(login.get());
        session->validateNegotiatedOperation(login.get());
        session->joinOperation(login.get());
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
        loopback.close();
        server.join();
        return;
    }
    _zyr::proto::ZyrpSession& requesting = *session;
    VuriLoginSessionNegotiationIntercepter& loginIntercepter = *intercepter;
    ZyrnTerminalEndPoint terminal(session.release(), intercepter.release(), login.release(), false);
    terminal.start();

    Unhosted unhosted(terminal._getGenerator().nextSequence(), loginIntercepter, options);
    requesting.negotiateOperation(&unhosted);
    EXPECT_EQ(unhosted.reason, 0xBFFF);
    requesting.joinOperation(&unhosted);

    _zyr::node::ZyrnInitiatorRenameProperties rename;
    rename.addSource("a.txt");
    rename.setDestination("d");
    std::unique_ptr<_zyr::node::ZyrnEndPoint> point = terminal.createOperationEndPoint(rename, nullptr, nullptr);
    EXPECT_EQ(point->getSequence(), 2);
    point->execute();
    EXPECT_EQ(point->getExitCode(), 0);
    point.reset();
    terminal.shutdown();
    server.join();

    EXPECT_EQ(serverFailure, "");
    EXPECT_EQ(hosted, std::vector<uint16_t>{0});
    struct stat st {};
    EXPECT_EQ(::stat(home.file("d/a.txt").c_str(), &st), 0);
}

}  // namespace
