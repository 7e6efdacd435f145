#include "testsupport/client/ClientRemoteTransfer.h"

#include <openssl/crypto.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/operations/ZyrnException.h"
#include "engine/operations/remote-transfer/node/ZyrnRemoteOperationFactory.h"
#include "engine/operations/remote-transfer/node/ZyrnInitiatorRemoteOperationProperties.h"
#include "engine/operations/remote-transfer/node/ZyrnRemoteOperationSets.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "engine/tools-api/ZyrTerminal.h"
#include "engine/tools-api/ZyrTerminalOperation.h"
#include "engine/tools-api/ZyrTerminalRemoteOperationOperationProperties.h"
#include "engine/tools-api/ZyrTerminalTransferOperationProperties.h"
#include "testsupport/client/ClientResultLines.h"
#include "testsupport/client/ClientConnect.h"
#include "testsupport/client/ClientTransfer.h"
#include "testsupport/client/SecretOnce.h"

namespace zyrtest {

using _zyr::node::ZyrnInitiatorRemoteOperationProperties;
using _zyr::node::ZyrnInitiatorTransferProperties;

namespace {

// Builds the endpoint with make and runs it; its exit code, or the reason
// the server refused the operation with, printed and returned.
template <class Make>
uint16_t runPrinting(Make make) {
    uint16_t code = 0;
    try {
        std::unique_ptr<_zyr::node::ZyrnEndPoint> point = make();
        point->execute();
        code = point->getExitCode();
    } catch (const _zyr::node::ZyrnException& e) {
        std::fprintf(stderr, "refused: %s\n", e.what());
        code = ClientConnect::reasonOf(e);
    }
    std::printf("exit 0x%04X\n", static_cast<unsigned>(code));
    return code;
}

}  // namespace

bool ClientRemoteTransfer::isVerb(const char* word) {
    return std::strcmp(word, "rcopy") == 0;
}

bool ClientRemoteTransfer::setOperands(const char*, const std::vector<std::string>& operands) {
    auto first = operands.begin();
    _recursive = first != operands.end() && *first == "-r";
    if (_recursive) ++first;
    if (operands.end() - first < 2) return false;
    _sources.assign(first, operands.end() - 1);
    _destination = operands.back();
    return true;
}

namespace {

ZyrnInitiatorTransferProperties describe(bool recursive, const std::vector<std::string>& sources,
                                         const std::string& destination) {
    ZyrnInitiatorTransferProperties transfer;
    transfer.setCopyInRecursive(recursive);
    transfer.setDestination(destination);
    for (const std::string& source : sources) transfer.addSource(source);
    return transfer;
}

}  // namespace

uint16_t ClientRemoteTransfer::run(const std::string& host, const std::string& user,
                                   const _zyr::node::ZyrnInitiatorProperties& connection, const ClientTransfer& session,
                                   const ClientCredentials& credentials, const _zyr::node::ZyrnHandlers& handlers,
                                   bool deflate, std::string& secret) {
    ZyrnInitiatorTransferProperties transfer = describe(_recursive, _sources, _destination);
    ZyrnInitiatorRemoteOperationProperties p;
    static_cast<_zyr::node::ZyrnInitiatorProperties&>(p) = connection;
    p.setHost(host);
    p.setInitiatorProperties(&transfer);
    session.applySession(p, user, credentials, deflate);
    SecretOnce answer(secret);
    OPENSSL_cleanse(secret.data(), secret.size());
    _zyr::node::ZyrnRemoteOperationHandlers questions(nullptr, &answer, nullptr);
    static_cast<_zyr::node::ZyrnHandlers&>(questions) =
        _zyr::node::ZyrnHandlers(nullptr, &answer, nullptr, handlers.getWebSocketProxyAuthHandler());
    return runPrinting([&] { return _zyr::node::ZyrnRemoteOperationFactory::build(p, nullptr, &questions); });
}

uint16_t ClientRemoteTransfer::runOn(zyr::terminal::ZyrTerminal& terminal, size_t line) const {
    zyr::terminal::ZyrTerminalTransferOperationProperties transfer;
    transfer.setCopyInRecursive(_recursive);
    transfer.setDestination(_destination);
    for (const std::string& source : _sources) transfer.addSource(source);
    zyr::terminal::ZyrTerminalRemoteOperationOperationProperties p;
    p.setOperationProperties(transfer);
    std::unique_ptr<zyr::terminal::ZyrTerminalOperation> operation(terminal.createOperation(p));
    return executePrinting(std::move(operation), line, [] {});
}

}  // namespace zyrtest
