#include "testsupport/client/ClientMakeDirectory.h"

#include <openssl/crypto.h>

#include <cstring>
#include <memory>

#include "engine/operations/mkd/interaction/ZyrdrMakeDirectoryOutput.h"
#include "engine/operations/mkd/node/ZyrnEndPointMakeDirectory.h"
#include "engine/operations/mkd/node/ZyrnInitiatorMakeDirectoryProperties.h"
#include "engine/operations/mkd/node/ZyrnMakeDirectoryFactory.h"
#include "engine/operations/mkd/node/ZyrnMakeDirectorySets.h"
#include "engine/tools-api/ZyrTerminal.h"
#include "engine/tools-api/ZyrTerminalFileOperations.h"
#include "engine/tools-api/output/ZyrFileOperationOutputListeners.h"
#include "engine/tools-api/ZyrTerminalMakeDirectoryOperationProperties.h"
#include "testsupport/client/ClientResultLines.h"
#include "testsupport/client/ClientTransfer.h"
#include "testsupport/client/SecretOnce.h"

namespace zyrtest {

using _zyr::driver::mkd::interaction::ZyrdrMakeDirectoryOutputListener;
using _zyr::driver::mkd::interaction::ZyrdrMakeDirectoryOutputLog;
using _zyr::node::ZyrnInitiatorMakeDirectoryProperties;
using _zyr::node::ZyrnMakeDirectoryListeners;

namespace {

// The result lines of the directories.
class ResultLines : public ZyrdrMakeDirectoryOutputListener {
public:
    void onDirectory(uint32_t, uint32_t sequence, const std::string& status, uint16_t reason,
                     const std::string& path) override {
        lines.put(sequence, ZyrdrMakeDirectoryOutputLog::line(status, reason, sequence, path));
    }

    ClientResultLines lines;
};

// The result lines the tools API hands over, each end alike.
class PublicResultLines : public zyr::output::ZyrMakeDirectoryOutputListener, public ClientResultLines {
public:
#define ZYR_CLIENT_LINE(call)                                                                                   \
    void call(uint32_t, uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path) \
        override {                                                                                              \
        put(sequence, ZyrdrMakeDirectoryOutputLog::line(status, reason, sequence, path));                       \
    }
    ZYR_CLIENT_LINE(onDirectoryCompleted)
    ZYR_CLIENT_LINE(onDirectoryRejected)
    ZYR_CLIENT_LINE(onDirectoryError)
#undef ZYR_CLIENT_LINE
};

// Runs the endpoint that make builds from the option set and the result
// set, and prints its lines.
template <class Make>
uint16_t runPrinting(ZyrnInitiatorMakeDirectoryProperties& p, Make make) {
    ResultLines lines;
    ZyrnMakeDirectoryListeners listeners(nullptr, nullptr, &lines,
                                         _zyr::node::ZyrnListeners(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                                   nullptr, nullptr, nullptr, nullptr));
    return executePrinting(make(p, &listeners), lines.lines);
}

}  // namespace

bool ClientMakeDirectory::isVerb(const char* word) {
    return std::strcmp(word, "mkdir") == 0;
}

bool ClientMakeDirectory::setOperands(const char*, const std::vector<std::string>& operands) {
    auto first = operands.begin();
    _parents = first != operands.end() && *first == "-p";
    if (_parents) ++first;
    if (first == operands.end()) return false;
    for (auto it = first; it != operands.end(); ++it) {
        if (*it == "-m" || *it == "-p") return false;
    }
    _paths.assign(first, operands.end());
    return true;
}

uint16_t ClientMakeDirectory::run(const std::string& host, const std::string& user,
                                  const _zyr::node::ZyrnInitiatorProperties& connection, const ClientTransfer& session,
                                  const ClientCredentials& credentials, const _zyr::node::ZyrnHandlers& handlers,
                                  bool deflate, std::string& secret) {
    ZyrnInitiatorMakeDirectoryProperties p;
    static_cast<_zyr::node::ZyrnInitiatorProperties&>(p) = connection;
    p.setHost(host);
    p.setParents(_parents);
    for (const std::string& path : _paths) p.addPath(path);
    session.applySession(p, user, credentials, deflate);
    SecretOnce answer(secret);
    OPENSSL_cleanse(secret.data(), secret.size());
    _zyr::node::ZyrnMakeDirectoryHandlers questions(nullptr, &answer, nullptr);
    static_cast<_zyr::node::ZyrnHandlers&>(questions) =
        _zyr::node::ZyrnHandlers(nullptr, &answer, nullptr, handlers.getWebSocketProxyAuthHandler());
    return runPrinting(
        p, [&questions](ZyrnInitiatorMakeDirectoryProperties& options, ZyrnMakeDirectoryListeners* listeners) {
            return _zyr::node::ZyrnMakeDirectoryFactory::build(options, listeners, &questions);
        });
}

uint16_t ClientMakeDirectory::runOn(zyr::terminal::ZyrTerminal& terminal, size_t line) const {
    zyr::terminal::ZyrTerminalMakeDirectoryOperationProperties p;
    p.setParents(_parents);
    for (const std::string& path : _paths) p.addPath(path);
    std::unique_ptr<zyr::terminal::ZyrTerminalOperation> operation(terminal.createOperation(p));
    PublicResultLines lines;
    dynamic_cast<zyr::terminal::ZyrTerminalMakeDirectoryOperation&>(*operation).setOutputListener(&lines);
    return executePrinting(std::move(operation), line, [&lines] { lines.print(); });
}

}  // namespace zyrtest
