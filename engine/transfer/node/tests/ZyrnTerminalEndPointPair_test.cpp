// A terminal session over the in-process loop-back: the requesting
// terminal logs in and opens operations, the accepting terminal hosts them
// one after another until the logout.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/operations/driver/VuriSessionOperationHandler.h"
#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"
#include "engine/operations/endpoint/ZyrnException.h"
#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/login/VuriLoginSessionNegotiationIntercepter.h"
#include "engine/operations/login/VuriLoginSessionOperationHandler.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionOperationHandler.h"
#include "engine/operations/rename/ZyrnInitiatorRenameProperties.h"
#include "engine/protocol/endpoint/ZyrtLocalLoopbackChannel.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/operations/ZyrpSessionOperationGeneralHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "engine/session/tests/ZyrpLoopbackAcceptance.h"
#include "engine/transfer/node/ZyrnTerminalEndPoint.h"
#include "engine/transfer/node/ZyrnTerminalEndPointInitiatorProperties.h"
#include "testsupport/TempDir.h"

namespace zyrn_terminal_end_point_pair_test {

using _zyr::driver::login::session::VuriLoginSessionNegotiationIntercepter;
using _zyr::driver::login::session::VuriLoginSessionOperationHandler;
using _zyr::node::ZyrnTerminalEndPoint;

// An operation of a type the accepting terminal does not host (0x04),
// opened as any requesting operation: the RESPONSE's abort reason fails
// its negotiation.
class Unhosted : public _zyr::driver::_session::VuriSessionOperationHandler {
public:
    Unhosted(uint16_t sequence, VuriLoginSessionNegotiationIntercepter& login,
             const _zyr::node::ZyrnInitiatorProperties& properties)
        : VuriSessionOperationHandler(false, sequence, uint8_t{0x04}, false, login.getSessionProperties(),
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

// Both terminals of one session over the loop-back: the accepting one
// hosts on its own thread what the requesting one opens.
class TerminalPair : public ::testing::Test {
protected:
    using Prepare = std::function<void(_zyr::proto::ZyrpSession&, VuriLoginSessionNegotiationIntercepter&)>;

    void SetUp() override {
        ASSERT_EQ(::mkdir(home.file("d").c_str(), 0755), 0);
        home.write("a.txt", "a\n");
        options.addCharacterTransferEncoding("UTF8");
        options.addDigestMethod("SHA256");
        options.addCryptMethod("PLAIN");
        options.setTransportTimeout(30);
    }

    void TearDown() override {
        if (server.joinable()) {
            loopback.close();
            server.join();
        }
    }

    // Starts the accepting terminal, which hosts each operation until the
    // session ends; prepare, when given, sees its session first.
    void startServer(Prepare prepare = {}) {
        std::unique_ptr<_zyr::proto::ZyrpSessionProperties> properties(
            _zyr::proto::ZyrpSessionProperties::createInstance(0x7e));
        properties->setUserHomeDirectory(home.path());
        using Vocabulary = _zyr::driver::_session::VuriSessionNegotiationIntercepter;
        properties->addCharacterTransferEncoding(Vocabulary::toCodePageOnTransport("UTF8"));
        properties->addMessageDigestAlgorithm(Vocabulary::toMessageDigestAlgorithmOnTransport("SHA256"));
        properties->addBlockCipherTransformation(Vocabulary::toCipherTransformationOnTransport("PLAIN"));
        properties->setBlockCipherFlagsToNotify(0xC0);
        server = std::thread([this, prepare, props = properties.release()] {
            std::unique_ptr<_zyr::proto::ZyrpSessionProperties> owned(props);
            std::unique_ptr<VuriLoginSessionOperationHandler> login(
                VuriLoginSessionOperationHandler::createInstance(props, nullptr, nullptr, responder));
            auto intercepter = std::make_unique<VuriLoginSessionNegotiationIntercepter>(props, login.get(), responder);
            try {
                std::unique_ptr<_zyr::proto::ZyrpSession> session =
                    zyrsesstest::acceptOverLoopback(loopback, owned.release(), intercepter.get(), login.get());
                session->joinOperation(login.get());
                _zyr::proto::ZyrpSession& accepting = *session;
                VuriLoginSessionNegotiationIntercepter& loginIntercepter = *intercepter;
                auto terminal = ZyrnTerminalEndPoint::createBuildInSession(session.release(), intercepter.release(),
                                                                           login.release(), responder);
                if (prepare) prepare(accepting, loginIntercepter);
                terminal->start();
                while (auto point = terminal->createWaitForNextOperationEndPoint()) {
                    point->execute();
                    hosted.push_back(point->getExitCode());
                }
                for (int i = 0; i < 5000 && handOffsDue.load() != 0; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                terminal->shutdown();
            } catch (const std::exception& e) {
                serverFailure = e.what();
                loopback.close();
            }
        });
    }

    // The requesting terminal, logged in; null (with a failure) when the
    // login failed.
    std::unique_ptr<ZyrnTerminalEndPoint> logIn() {
        std::unique_ptr<_zyr::proto::ZyrpSessionProperties> properties(
            _zyr::node::ZyrnEndPointUtility::createSessionProperties(0x7e, true, options, nullptr));
        auto* props = properties.get();
        std::unique_ptr<VuriLoginSessionOperationHandler> login(
            VuriLoginSessionOperationHandler::createInstance(props, nullptr, nullptr, options));
        auto intercepter =
            std::make_unique<VuriLoginSessionNegotiationIntercepter>(props, login.get(), options, nullptr);
        intercepter->setPauseRequiredOutOfOperation(true);
        std::unique_ptr<_zyr::proto::ZyrpSession> session(_zyr::proto::ZyrpSession::buildAsLocalLoopback(
            loopback.getClient(), properties.release(), intercepter.get(), nullptr));
        try {
            session->negotiate(login.get());
            session->validateNegotiatedOperation(login.get());
            session->joinOperation(login.get());
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            return nullptr;
        }
        requesting = session.get();
        loginIntercepter = intercepter.get();
        auto terminal =
            std::make_unique<ZyrnTerminalEndPoint>(session.release(), intercepter.release(), login.release(), false);
        terminal->start();
        return terminal;
    }

    _zyr::node::ZyrnInitiatorRenameProperties renameIntoD() const {
        _zyr::node::ZyrnInitiatorRenameProperties rename;
        rename.addSource("a.txt");
        rename.setDestination("d");
        return rename;
    }

    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir home;
    _zyr::node::ZyrnTerminalEndPointInitiatorProperties options;
    _zyr::transport::ZyrtLocalLoopbackChannel loopback;
    _zyr::node::ZyrnResponderProperties responder;
    // The accepting terminal's hosted endpoints, by their exit codes.
    std::vector<uint16_t> hosted;
    std::string serverFailure;
    // Calls of a session thread into a test's code still due, which the
    // session waits for before it ends.
    std::atomic<int> handOffsDue{0};
    std::thread server;
    // Of the requesting terminal, which owns them.
    _zyr::proto::ZyrpSession* requesting = nullptr;
    VuriLoginSessionNegotiationIntercepter* loginIntercepter = nullptr;
};

TEST_F(TerminalPair, AnUnhostedOperationIsRefusedAndTheSessionHostsTheNextOnes) {
    startServer();
    std::unique_ptr<ZyrnTerminalEndPoint> terminal = logIn();
    ASSERT_NE(terminal, nullptr);

    Unhosted unhosted(terminal->_getGenerator().nextSequence(), *loginIntercepter, options);
    try {
        requesting->negotiateOperation(&unhosted);
        ADD_FAILURE() << "The unhosted operation was negotiated.";
        requesting->joinOperation(&unhosted);
    } catch (const _zyr::proto::ZyrpException& e) {
        EXPECT_EQ(e.getReason(), 0xBFFF) << e.what();
    }

    auto rename = renameIntoD();
    std::unique_ptr<_zyr::node::ZyrnEndPoint> point = terminal->createOperationEndPoint(rename, nullptr, nullptr);
    EXPECT_EQ(point->getSequence(), 2);
    point->execute();
    EXPECT_EQ(point->getExitCode(), 0);
    point.reset();
    terminal->shutdown();
    server.join();

    EXPECT_EQ(serverFailure, "");
    EXPECT_EQ(hosted, std::vector<uint16_t>{0});
    struct stat st {};
    EXPECT_EQ(::stat(home.file("d/a.txt").c_str(), &st), 0);
}

// A shutdown whose peer is gone does not wait for the logout's answer: the
// session has seen its transport end, so the logout fails at once, and the
// session is closed and joined long before its transport time-out (30 s).
TEST_F(TerminalPair, AShutdownWhosePeerIsGoneReturnsPromptly) {
    startServer();
    std::unique_ptr<ZyrnTerminalEndPoint> terminal = logIn();
    ASSERT_NE(terminal, nullptr);
    loopback.close();
    server.join();
    const auto began = std::chrono::steady_clock::now();
    try {
        terminal->shutdown();
    } catch (const std::exception&) {
        // The logout has no session to run in.
    }
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(15));
}

// The accepting handler of a rename that counts how many are alive.
class CountedRename : public _zyr::driver::renamelink::session::VuriRenameLinkSessionOperationHandler {
public:
    CountedRename(uint16_t sequence, VuriLoginSessionNegotiationIntercepter& login,
                  const _zyr::node::ZyrnResponderProperties& responder)
        : VuriRenameLinkSessionOperationHandler(_zyr::driver::renamelink::VuriRenameLinkKind::RENAME, sequence,
                                                login.getSessionProperties(), login.getSessionHandler(),
                                                login.getStringConverter(), responder) {
        ++alive;
    }
    ~CountedRename() override { --alive; }
    static inline std::atomic<int> alive{0};
};

// Makes the accepting handler of the rename the peer opens, and ends the
// loop-back the moment the session takes it: the session dies after the
// RESPONSE was made and before the terminal collects the handler. Awaiting
// the abort, the session has seen its transport fail before it would load
// the handler; otherwise it mostly loads it first and sees the failure
// while the operation negotiates.
class LeavingAcceptor : public _zyr::proto::ZyrpSessionOperationGeneralHandler {
public:
    LeavingAcceptor(_zyr::proto::ZyrpSession& session, VuriLoginSessionNegotiationIntercepter& login,
                    const _zyr::node::ZyrnResponderProperties& responder,
                    _zyr::transport::ZyrtLocalLoopbackChannel& loopback, std::atomic<int>& handOffsDue, bool awaitAbort)
        : _session(session),
          _login(login),
          _responder(responder),
          _loopback(loopback),
          _handOffsDue(handOffsDue),
          _awaitAbort(awaitAbort) {
        ++_handOffsDue;
    }

    void onNotify(_zyr::proto::msg::ZyrpRequestMessage* request, int exchange) override {
        if (_pending != nullptr || request == nullptr || request->getOperationIndicatorSequence() == 0) return;
        _pending = std::make_unique<CountedRename>(request->getOperationIndicatorSequence(), _login, _responder);
        _pending->onNotify(request, exchange);
    }
    void onNotified(_zyr::proto::msg::ZyrpRequestMessage* request, int exchange) override {
        if (_pending != nullptr) _pending->onNotified(request, exchange);
    }
    bool isNextMessageRequired(int exchange) override {
        return _pending != nullptr && _pending->isNextMessageRequired(exchange);
    }
    void onNextMessage(_zyr::proto::msg::ZyrpMessage* message, int exchange) override {
        if (_pending != nullptr) _pending->onNextMessage(message, exchange);
    }
    _zyr::proto::ZyrpSessionOperationHandler* takeOperationHandler() override {
        _loopback.close();
        for (int i = 0; _awaitAbort && i < 1000 && _session.getAbortReason() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        CountedRename* taken = _pending.release();
        --_handOffsDue;
        return taken;
    }

private:
    _zyr::proto::ZyrpSession& _session;
    VuriLoginSessionNegotiationIntercepter& _login;
    const _zyr::node::ZyrnResponderProperties& _responder;
    _zyr::transport::ZyrtLocalLoopbackChannel& _loopback;
    std::atomic<int>& _handOffsDue;
    bool _awaitAbort;
    std::unique_ptr<CountedRename> _pending;
};

class TerminalPairLosingTransport : public TerminalPair, public ::testing::WithParamInterface<bool> {};

TEST_P(TerminalPairLosingTransport, AHandlerTakenAsTheSessionDiesGoesWithTheSession) {
    startServer([this](_zyr::proto::ZyrpSession& session, VuriLoginSessionNegotiationIntercepter& login) {
        session.loadOperationGeneralHandler(
            new LeavingAcceptor(session, login, responder, loopback, handOffsDue, GetParam()));
    });
    std::unique_ptr<ZyrnTerminalEndPoint> terminal = logIn();
    ASSERT_NE(terminal, nullptr);

    const int alive = CountedRename::alive;
    auto rename = renameIntoD();
    EXPECT_THROW(terminal->createOperationEndPoint(rename, nullptr, nullptr), _zyr::node::ZyrnException);
    try {
        terminal->shutdown();
    } catch (const std::exception&) {
        // The logout has no session to run in.
    }
    server.join();

    EXPECT_TRUE(hosted.empty());
    EXPECT_EQ(CountedRename::alive, alive);
}

INSTANTIATE_TEST_SUITE_P(When, TerminalPairLosingTransport, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "BeforeItIsLoaded" : "WhileItNegotiates"; });

}  // namespace zyrn_terminal_end_point_pair_test
