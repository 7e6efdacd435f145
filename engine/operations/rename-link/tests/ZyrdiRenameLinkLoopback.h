#pragma once
// One rename or link over a client and a server session joined by the
// in-process loop-back: the requesting half on the client, the owning half
// on the server, as over a network. The caller holds a system object for
// both sides (zyrsesstest::BothSidesSystemScope).
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/operations/ZyrnEndPointUtility.h"
#include "engine/operations/ZyrnResponderProperties.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionNegotiationIntercepter.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionOperationHandler.h"
#include "engine/operations/rename-link/ZyrnEndPointRenameLink.h"
#include "engine/operations/rename-link/ZyrnInitiatorRenameLinkProperties.h"
#include "engine/operations/rename-link/ZyrnRenameLinkSets.h"
#include "engine/protocol/endpoint/ZyrtLocalLoopbackChannel.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpLoopbackAcceptance.h"

namespace zyrrenamelinktest {

// What the requesting side is given besides its options; a null handler or
// listener is the engine's default (the console's question, the output
// log's lines).
struct LoopbackSides {
    _zyr::driver::renamelink::responder::ZyrdrRenameLinkConfirmationHandler* confirmation = nullptr;
    _zyr::driver::renamelink::responder::ZyrdrRenameLinkOutputListener* output = nullptr;
    _zyr::node::ZyrnRenameLinkListeners* listeners = nullptr;
    // How often the caller's thread looks whether both sides have ended.
    std::chrono::milliseconds poll{5};
    std::chrono::seconds limit{20};
    // Called with the owning and the requesting endpoint once both have
    // ended and their sessions are joined, before they are deleted.
    std::function<void(_zyr::node::ZyrnEndPointRenameLink& owning, _zyr::node::ZyrnEndPointRenameLink& requesting)>
        ended{};
};

// Runs one operation to its end in the server's working directory cwd and
// answers the requesting side's exit code; a failure to set the sessions up
// is thrown as std::runtime_error with its message.
inline uint16_t runOverLoopback(_zyr::driver::renamelink::VuriRenameLinkKind kind,
                                _zyr::node::ZyrnInitiatorRenameLinkProperties& options, const std::string& cwd,
                                const LoopbackSides& sides = {}) {
    using Handler = _zyr::driver::renamelink::session::VuriRenameLinkSessionOperationHandler;
    using Intercepter = _zyr::driver::renamelink::session::VuriRenameLinkSessionNegotiationIntercepter;
    using EndPoint = _zyr::node::ZyrnEndPointRenameLink;
    using Vocabulary = _zyr::driver::_session::VuriSessionNegotiationIntercepter;

    _zyr::transport::ZyrtLocalLoopbackChannel loopback;
    _zyr::node::ZyrnResponderProperties responderProperties;
    std::unique_ptr<_zyr::proto::ZyrpSessionProperties> serverProperties(
        _zyr::proto::ZyrpSessionProperties::createInstance(1));
    serverProperties->setWorkingDirectory(cwd);
    serverProperties->setUserHomeDirectory(cwd);
    // The server offers what the client does.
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
    auto serverHandler = std::make_unique<Handler>(kind, 0, serverProps, nullptr, nullptr, responderProperties);
    Intercepter serverIntercepter(serverProps, serverHandler.get(), responderProperties);

    std::unique_ptr<_zyr::proto::ZyrpSession> serverSession;
    std::unique_ptr<EndPoint> owning;
    std::string serverFailure;
    std::thread server([&] {
        try {
            serverSession = zyrsesstest::acceptOverLoopback(loopback, serverProperties.release(), &serverIntercepter,
                                                            serverHandler.get());
            owning = EndPoint::buildInSession(serverSession.get(), &serverIntercepter, std::move(serverHandler),
                                              responderProperties, true);
        } catch (const std::exception& e) {
            serverFailure = e.what();
            loopback.close();
        }
    });
    struct Join {
        std::thread& t;
        ~Join() {
            if (t.joinable()) t.join();
        }
    } join{server};

    std::unique_ptr<_zyr::proto::ZyrpSessionProperties> clientProperties(
        _zyr::node::ZyrnEndPointUtility::createSessionProperties(
            _zyr::driver::renamelink::VuriRenameLinkWire::typeOf(kind), false, options, nullptr));
    auto* clientProps = clientProperties.get();
    auto clientHandler =
        std::make_unique<Handler>(kind, 0, clientProps, nullptr, nullptr, options, sides.confirmation, sides.output);
    Intercepter clientIntercepter(clientProps, clientHandler.get(), options, nullptr);
    std::unique_ptr<_zyr::proto::ZyrpSession> clientSession(_zyr::proto::ZyrpSession::buildAsLocalLoopback(
        loopback.getClient(), clientProperties.release(), &clientIntercepter, nullptr));
    try {
        clientSession->negotiate(clientHandler.get());
        clientSession->validateNegotiatedOperation(clientHandler.get());
    } catch (const std::exception& e) {
        loopback.close();
        throw std::runtime_error(e.what());
    }
    server.join();
    if (!serverFailure.empty()) throw std::runtime_error(serverFailure);
    if (owning == nullptr) throw std::runtime_error("the owning side was not built");
    auto requesting = EndPoint::buildInSession(clientSession.get(), &clientIntercepter, std::move(clientHandler),
                                               options, sides.listeners);

    owning->start();
    requesting->start();
    serverSession->start();
    clientSession->start();
    const auto until = std::chrono::steady_clock::now() + sides.limit;
    while ((owning->isWorking() || requesting->isWorking()) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(sides.poll);
    owning->shutdown();
    requesting->shutdown();
    clientSession->shutdown(false, false, false);
    clientSession->join();
    serverSession->shutdown(false, false, false);
    serverSession->join();
    const uint16_t code = requesting->getExitCode();
    if (sides.ended) sides.ended(*owning, *requesting);
    requesting.reset();
    owning.reset();
    return code;
}

// The offers of the tools API's defaults.
inline void offerDefaults(_zyr::node::ZyrnInitiatorRenameLinkProperties& options) {
    options.addCharacterTransferEncoding("UTF8");
    options.addDigestMethod("SHA256");
    options.addCryptMethod("PLAIN");
    options.setTransportTimeout(30);
    options.setInitialHeaderBlockSize(4096);
    options.setMaximumHeaderBlockSize(10485760);
}

}  // namespace zyrrenamelinktest
