#pragma once
// One file-management operation over a client and a server session joined
// by the in-process loop-back: the requesting half on the client, the
// owning half on the server, as over a network. The caller holds a system
// object for both sides (zyrsesstest::BothSidesSystemScope).
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"
#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"
#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"
#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/document-roots/ZyrnSessionDocumentRoots.h"
#include "engine/protocol/endpoint/ZyrtLocalLoopbackChannel.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpLoopbackAcceptance.h"

namespace zyroperationtest {

// How the caller's thread watches the run, and what it sees at its end.
template <class EndPoint>
struct LoopbackRun {
    // How often the caller's thread looks whether both sides have ended.
    std::chrono::milliseconds poll{5};
    std::chrono::seconds limit{20};
    // Called with the owning and the requesting endpoint once both have
    // ended and their sessions are joined, before they are deleted.
    std::function<void(EndPoint& owning, EndPoint& requesting)> ended{};
    // The accepting side's settings; null for the defaults.
    const _zyr::node::ZyrnResponderProperties* responder = nullptr;
};

// Runs one operation to its end in the server's working directory cwd and
// answers the requesting side's exit code; a failure to set the sessions up
// is thrown as std::runtime_error with its message. Operation names the
// operation's Handler, Intercepter and EndPoint and makes the two handlers:
// server(properties, responderProperties) and client(properties).
template <class Operation, class Options, class Listeners>
uint16_t runOverLoopback(Operation& operation, Options& options, const std::string& cwd, Listeners* listeners,
                         const LoopbackRun<typename Operation::EndPoint>& run = {}) {
    using Intercepter = typename Operation::Intercepter;
    using EndPoint = typename Operation::EndPoint;
    using Vocabulary = _zyr::driver::_session::VuriSessionNegotiationIntercepter;

    _zyr::transport::ZyrtLocalLoopbackChannel loopback;
    const _zyr::node::ZyrnResponderProperties responderProperties =
        run.responder != nullptr ? *run.responder : _zyr::node::ZyrnResponderProperties();
    std::unique_ptr<_zyr::proto::ZyrpSessionProperties> serverProperties(
        _zyr::proto::ZyrpSessionProperties::createInstance(1));
    serverProperties->setWorkingDirectory(cwd);
    serverProperties->setUserHomeDirectory(cwd);
    if (run.responder != nullptr)
        _zyr::node::ZyrnSessionDocumentRoots::loadResponderNodeProperties(*serverProperties, responderProperties);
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
    auto serverHandler = operation.server(serverProps, responderProperties);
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
        _zyr::node::ZyrnEndPointUtility::createSessionProperties(operation.type(), false, options, nullptr));
    auto* clientProps = clientProperties.get();
    auto clientHandler = operation.client(clientProps);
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
    auto requesting =
        EndPoint::buildInSession(clientSession.get(), &clientIntercepter, std::move(clientHandler), options, listeners);

    owning->start();
    requesting->start();
    serverSession->start();
    clientSession->start();
    const auto until = std::chrono::steady_clock::now() + run.limit;
    while ((owning->isWorking() || requesting->isWorking()) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(run.poll);
    owning->shutdown();
    requesting->shutdown();
    clientSession->shutdown(false, false, false);
    clientSession->join();
    serverSession->shutdown(false, false, false);
    serverSession->join();
    const uint16_t code = requesting->getExitCode();
    if (run.ended) run.ended(*owning, *requesting);
    requesting.reset();
    owning.reset();
    return code;
}

// The offers of the tools API's defaults.
inline void offerDefaults(_zyr::node::ZyrnInitiatorProperties& options) {
    options.addCharacterTransferEncoding("UTF8");
    options.addDigestMethod("SHA256");
    options.addCryptMethod("PLAIN");
    options.setTransportTimeout(30);
    options.setInitialHeaderBlockSize(4096);
    options.setMaximumHeaderBlockSize(10485760);
}

}  // namespace zyroperationtest
