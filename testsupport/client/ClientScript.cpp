#include "testsupport/client/ClientScript.h"

#include <openssl/crypto.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <type_traits>

#include "engine/protocol/security/ZyrpProtocolVersionUtility.h"
#include "engine/transfer/node/ZyrnTerminalEndPoint.h"
#include "engine/transfer/node/ZyrnTerminalEndPointFactory.h"
#include "engine/transfer/node/ZyrnTerminalEndPointHandlers.h"
#include "testsupport/client/SecretOnce.h"

namespace zyrtest {

namespace {

using Operation = std::variant<ClientTransfer, ClientRenameLink, ClientMakeDirectory, ClientRemove,
                               ClientChangeAttributes, ClientListing, ClientRemoteTransfer, ClientWorkingDirectory>;

// Reads the option words and operands of one operation from words, the
// verb at verb; false when they are not one.
template <class Kind>
bool parseOperation(const std::vector<std::string>& words, size_t verb, Kind& operation) {
    for (size_t i = 0; i < verb; ++i) {
        if (!operation.parseOption(words[i].c_str())) return false;
    }
    return operation.setOperands(words[verb].c_str(), std::vector<std::string>(words.begin() + verb + 1, words.end()));
}

// Reads one line's operation, a transfer on top of the defaults; false
// when the line is not one.
bool parseLine(const std::string& line, const ClientTransfer& defaults, Operation& operation) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    for (size_t i = 0; i < words.size(); ++i) {
        if (ClientTransfer::isVerb(words[i].c_str())) {
            ClientTransfer transfer = defaults;
            if (!parseOperation(words, i, transfer)) return false;
            operation = transfer;
            return true;
        }
        if (ClientRenameLink::isVerb(words[i].c_str())) {
            ClientRenameLink renameLink;
            if (!parseOperation(words, i, renameLink)) return false;
            operation = renameLink;
            return true;
        }
        if (ClientMakeDirectory::isVerb(words[i].c_str())) {
            ClientMakeDirectory makeDirectory;
            if (!parseOperation(words, i, makeDirectory)) return false;
            operation = makeDirectory;
            return true;
        }
        if (ClientChangeAttributes::isVerb(words[i].c_str())) {
            ClientChangeAttributes changeAttributes;
            if (!parseOperation(words, i, changeAttributes)) return false;
            operation = changeAttributes;
            return true;
        }
        if (ClientListing::isVerb(words[i].c_str())) {
            ClientListing listing;
            if (!parseOperation(words, i, listing)) return false;
            operation = listing;
            return true;
        }
        if (ClientRemoteTransfer::isVerb(words[i].c_str())) {
            ClientRemoteTransfer remoteTransfer;
            if (!parseOperation(words, i, remoteTransfer)) return false;
            operation = remoteTransfer;
            return true;
        }
        if (ClientWorkingDirectory::isVerb(words[i].c_str())) {
            ClientWorkingDirectory workingDirectory;
            if (!parseOperation(words, i, workingDirectory)) return false;
            operation = workingDirectory;
            return true;
        }
        if (ClientRemove::isVerb(words[i].c_str())) {
            ClientRemove remove;
            if (!parseOperation(words, i, remove)) return false;
            operation = remove;
            return true;
        }
    }
    return false;
}

}  // namespace

bool ClientScript::load(const std::string& path, const ClientTransfer& defaults) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read the script %s\n", path.c_str());
        return false;
    }
    _session = defaults;
    size_t number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        Operation operation;
        if (!parseLine(line, defaults, operation)) {
            std::fprintf(stderr, "line %zu of the script is not an operation\n", number);
            return false;
        }
        _operations.push_back(operation);
        _lineNumbers.push_back(number);
    }
    return true;
}

uint16_t ClientScript::run(const std::string& host, const std::string& user,
                           const _zyr::node::ZyrnInitiatorProperties& connection, const ClientCredentials& credentials,
                           bool deflate, std::string& secret) {
    using Features = _zyr::proto::ZyrpProtocolVersionUtility;
    _zyr::node::ZyrnTerminalEndPointInitiatorProperties p;
    static_cast<_zyr::node::ZyrnInitiatorProperties&>(p) = connection;
    p.setHost(host);
    _session.applySession(p, user, credentials, deflate);
    // What an engine's terminal may give up against an older server.
    for (int32_t feature : {Features::FEATURE_SYMLINK_KEEP_TARGET_RELATIVE_, Features::FEATURE_CP_DEREF_SRC_,
                            Features::FEATURE_TRANSFER_NO_DEAD_SYMLINK_})
        p.addFeaturesToCompromise(feature);
    SecretOnce answer(secret);
    OPENSSL_cleanse(secret.data(), secret.size());
    std::unique_ptr<_zyr::node::ZyrnTerminalEndPointHandlers> questions(
        _zyr::node::ZyrnTerminalEndPointHandlers::createInstance(nullptr, &answer, nullptr));

    std::unique_ptr<_zyr::node::ZyrnTerminalEndPoint> terminal =
        _zyr::node::ZyrnTerminalEndPointFactory::build(p, nullptr, questions.get());
    terminal->start();
    uint16_t first = 0;
    try {
        for (size_t i = 0; i < _operations.size(); ++i) {
            std::printf("line %zu\n", _lineNumbers[i]);
            const uint16_t code = std::visit(
                [&](auto& operation) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(operation)>, ClientTransfer>)
                        return operation.runIn(*terminal, host, connection.getPort());
                    else
                        return operation.runIn(*terminal);
                },
                _operations[i]);
            if (first == 0) first = code;
        }
    } catch (...) {
        // The session still ends in order; the operation's failure is the
        // one reported.
        try {
            terminal->shutdown();
        } catch (...) {}
        throw;
    }
    terminal->shutdown();
    terminal->printStatistics();
    return first;
}

}  // namespace zyrtest
