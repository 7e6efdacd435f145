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

#include "engine/operations/VuriSessionOperationHandler.h"
#include "engine/operations/ZyrnEndPointUtility.h"
#include "engine/operations/ZyrnResponderProperties.h"
#include "engine/operations/login/VuriLoginSessionNegotiationIntercepter.h"
#include "engine/operations/login/VuriLoginSessionOperationHandler.h"
#include "engine/operations/rename/ZyrnInitiatorRenameProperties.h"
#include "engine/protocol/endpoint/ZyrtLocalLoopbackChannel.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/runtime/ZyrpException.h"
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

// A requesting operation of a type the accepting terminal does not host
// (remove), built as every requesting operation is: its REQUEST opens it
// under its own sequence, and the RESPONSE ends its negotiation, refused
// with the RESPONSE's abort reason. Refused, it is unloaded without a FIN
// and the session goes on.
class Unhosted : public _zyr::driver::_session::VuriSessionOperationHandler {
public:
    Unhosted(uint16_t sequence, VuriLoginSessionNegotiationIntercepter& login,
             const _zyr::node::ZyrnInitiatorProperties& properties)
        : VuriSessionOperationHandler(false, sequence, uint8_t{0x02}, false, login.getSessionProperties(),
                                      login.getSessionHandler(), login.getStringConverter(), properties, nullptr,
                                      nullptr) {}
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) override {}
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) override {}
    bool isInitiator() const override { return false; }
    bool isNextMessageRequired(int) override { return !_requested.exchange(true); }
    void onNextMessage(_zyr::proto::msg::ZyrpMessage* message, int) override {
        auto* request = dynamic_cast<_zyr::proto::msg::ZyrpRequestMessage*>(message);
        ASSERT_NE(request, nullptr);
        request->setOperationIndicatorSequence(getSequence());
        request->setOperationIndicatorType(getType());
    }
    void onNotified(_zyr::proto::msg::ZyrpMessage* message, int) override {
        auto* response = dynamic_cast<_zyr::proto::msg::ZyrpResponseMessage*>(message);
        if (response == nullptr) return;
        // A RESPONSE without a reason would have hosted it: this operation
        // has nothing to run, so it fails all the same.
        _onNegotiated(false, response->hasAbort() ? response->getAbortReason() : 0);
    }
    void onFailed(_zyr::proto::msg::ZyrpMessage*, int) override { _onNegotiated(false, 0); }
    void onComplete(_zyr::proto::msg::ZyrpMessage*, int) override {}
    void onCompleted(_zyr::proto::msg::ZyrpMessage*, int) override {}
    void onFail(_zyr::proto::msg::ZyrpMessage*, int) override {}
    void onNotify(_zyr::proto::msg::ZyrpMessage*, int) override {}

private:
    std::atomic<bool> _requested{false};
};

// Joins the accepting terminal's thread on every way out of the test; a
// test that leaves early closes the loop-back first, so that the thread
// does not wait for a peer that is gone.
class ServerThread {
public:
    ServerThread(_zyr::transport::ZyrtLocalLoopbackChannel& loopback, std::thread thread)
        : _loopback(loopback), _thread(std::move(thread)) {}
    ~ServerThread() {
        if (!_thread.joinable()) return;
        _loopback.close();
        _thread.join();
    }
    void join() { _thread.join(); }

private:
    _zyr::transport::ZyrtLocalLoopbackChannel& _loopback;
    std::thread _thread;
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
    const auto accepting = [&] {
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
            // The loop ends on the peer's logout, or early when the session
            // ended otherwise; either way the peer must not wait for this
            // side any more.
            const bool loggedOut = terminal->canAcceptFurtherOperation();
            terminal->shutdown();
            loopback.close();
            if (!loggedOut) serverFailure = "The accepting session ended before the logout.";
        } catch (const std::exception& e) {
            serverFailure = e.what();
            loopback.close();
        }
    };
    ServerThread server(loopback, std::thread(accepting));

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
        return;
    }
    _zyr::proto::ZyrpSession& requesting = *session;
    VuriLoginSessionNegotiationIntercepter& loginIntercepter = *intercepter;
    ZyrnTerminalEndPoint terminal(session.release(), intercepter.release(), login.release(), false);
    terminal.start();

    Unhosted unhosted(terminal._getGenerator().nextSequence(), loginIntercepter, options);
    try {
        requesting.negotiateOperation(&unhosted);
        ADD_FAILURE() << "The unhosted operation was negotiated.";
        requesting.joinOperation(&unhosted);
    } catch (const _zyr::proto::ZyrpException& e) {
        EXPECT_EQ(e.getReason(), 0xBFFF) << e.what();
    }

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
