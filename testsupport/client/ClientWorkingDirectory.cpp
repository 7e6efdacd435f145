#include "testsupport/client/ClientWorkingDirectory.h"

#include <openssl/crypto.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "engine/operations/VuriSafeName.h"
#include "engine/operations/ZyrnException.h"
#include "engine/operations/working-directory/node/ZyrnEndPointChangeWorkingDirectory.h"
#include "engine/operations/working-directory/node/ZyrnEndPointPrintWorkingDirectory.h"
#include "engine/operations/working-directory/node/ZyrnPrintWorkingDirectoryFactory.h"
#include "engine/tools-api/ZyrTerminal.h"
#include "engine/tools-api/ZyrTerminalChangeWorkingDirectoryOperationProperties.h"
#include "engine/tools-api/ZyrTerminalFileOperations.h"
#include "engine/tools-api/output/ZyrWorkingDirectoryOutputListeners.h"
#include "engine/tools-api/ZyrTerminalPrintWorkingDirectoryOperationProperties.h"
#include "testsupport/client/ClientConnect.h"
#include "testsupport/client/ClientResultLines.h"
#include "testsupport/client/ClientTransfer.h"
#include "testsupport/client/SecretOnce.h"

namespace zyrtest {

using _zyr::node::ZyrnInitiatorChangeWorkingDirectoryProperties;
using _zyr::node::ZyrnInitiatorPrintWorkingDirectoryProperties;
using _zyr::node::ZyrnPrintWorkingDirectoryListeners;

namespace {

// The directory the server sent, as a line, from the framework or through
// the tools API.
class DirectoryLine : public _zyr::driver::pwd::responder::ZyrdrPrintWorkingDirectoryOutputListener,
                      public zyr::output::ZyrPrintWorkingDirectoryOutputListener {
public:
    void onWorkingDirectoryReceived(const std::string& directory) override { _put(directory); }
    void onWorkingDirectoryNotified(const std::string& directory) override { _put(directory); }

    ClientResultLines lines;

private:
    void _put(const std::string& directory) {
        lines.put(++_count, "pwd " + _zyr::driver::VuriSafeName::escape(directory));
    }

    uint32_t _count = 0;
};

_zyr::node::ZyrnListeners noConnectionListeners() {
    return _zyr::node::ZyrnListeners(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr);
}

// Runs the endpoint that make builds and prints its lines; a refusal of
// the operation (its negotiation failed) prints the reason as its exit
// code.
template <class Make>
uint16_t runPrinting(ClientResultLines& lines, Make make) {
    std::unique_ptr<_zyr::node::ZyrnEndPoint> point;
    try {
        point = make();
    } catch (const _zyr::node::ZyrnException& e) {
        const uint16_t code = ClientConnect::reasonOf(e);
        std::fprintf(stderr, "refused: %s\n", e.what());
        lines.print();
        std::printf("exit 0x%04X\n", static_cast<unsigned>(code));
        return code;
    }
    return executePrinting(std::move(point), lines);
}

}  // namespace

bool ClientWorkingDirectory::isVerb(const char* word) {
    return std::strcmp(word, "pwd") == 0 || std::strcmp(word, "cd") == 0;
}

bool ClientWorkingDirectory::setOperands(const char* verb, const std::vector<std::string>& operands) {
    _change = std::strcmp(verb, "cd") == 0;
    _physical = _logical = false;
    _path.clear();
    size_t i = 0;
    for (; i < operands.size() && (operands[i] == "-L" || operands[i] == "-P"); ++i) {
        _physical = operands[i] == "-P";
        _logical = !_physical;
    }
    if (i < operands.size() && operands[i] == "--") ++i;
    if (!_change) return i == operands.size();
    if (i < operands.size()) _path = operands[i++];
    return i == operands.size();
}

uint16_t ClientWorkingDirectory::run(const std::string& host, const std::string& user,
                                     const _zyr::node::ZyrnInitiatorProperties& connection,
                                     const ClientTransfer& session, const ClientCredentials& credentials,
                                     const _zyr::node::ZyrnHandlers& handlers, bool deflate, std::string& secret) {
    ZyrnInitiatorPrintWorkingDirectoryProperties p;
    static_cast<_zyr::node::ZyrnInitiatorProperties&>(p) = connection;
    p.setHost(host);
    p.setLogical(_logical);
    p.setPhysical(_physical);
    session.applySession(p, user, credentials, deflate);
    SecretOnce answer(secret);
    OPENSSL_cleanse(secret.data(), secret.size());
    _zyr::node::ZyrnPrintWorkingDirectoryHandlers questions(nullptr, &answer, nullptr);
    static_cast<_zyr::node::ZyrnHandlers&>(questions) =
        _zyr::node::ZyrnHandlers(nullptr, &answer, nullptr, handlers.getWebSocketProxyAuthHandler());
    DirectoryLine output;
    ZyrnPrintWorkingDirectoryListeners listeners(nullptr, nullptr, &output, noConnectionListeners());
    return runPrinting(output.lines, [&] {
        return std::unique_ptr<_zyr::node::ZyrnEndPoint>(
            _zyr::node::ZyrnPrintWorkingDirectoryFactory::build(p, &listeners, &questions));
    });
}

uint16_t ClientWorkingDirectory::runOn(zyr::terminal::ZyrTerminal& terminal, size_t line) const {
    std::unique_ptr<zyr::terminal::ZyrTerminalOperation> operation;
    DirectoryLine output;
    if (_change) {
        zyr::terminal::ZyrTerminalChangeWorkingDirectoryOperationProperties p;
        p.setPhysical(_physical);
        p.setNewWorkingDirectory(_path);
        operation.reset(terminal.createOperation(p));
    } else {
        zyr::terminal::ZyrTerminalPrintWorkingDirectoryOperationProperties p;
        p.setLogical(_logical);
        p.setPhysical(_physical);
        operation.reset(terminal.createOperation(p));
        dynamic_cast<zyr::terminal::ZyrTerminalPrintWorkingDirectoryOperation&>(*operation).setOutputListener(&output);
    }
    return executePrinting(std::move(operation), line, [&output] { output.lines.print(); });
}

}  // namespace zyrtest
