#include "testsupport/client/ClientScript.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <type_traits>

#include "engine/tools-api/ZyrTerminal.h"
#include "engine/tools-api/ZyrTerminalException.h"
#include "engine/tools-api/settings/ZyrTerminalConnectProperties.h"
#include "engine/tools-api/settings/ZyrTerminalProperties.h"
#include "testsupport/client/ClientSession.h"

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

// What a terminal session does not offer, or "" when the operation asks
// for none of it.
const char* unoffered(const Operation& operation, const ClientTransfer& defaults) {
    if (const auto* transfer = std::get_if<ClientTransfer>(&operation)) {
        if (transfer->record() != defaults.record()) return "a record file of its own";
    }
    if (const auto* remove = std::get_if<ClientRemove>(&operation)) {
        if (remove->isVerbose()) return "rm -v";
    }
    return "";
}

}  // namespace

bool ClientScript::load(const std::string& path, const ClientTransfer& defaults) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read the script %s\n", path.c_str());
        return false;
    }
    if (defaults.allowsDowngrade()) {
        std::fprintf(stderr, "a terminal session gives up no security for an earlier server\n");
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
        if (const char* missing = unoffered(operation, defaults); missing[0] != '\0') {
            std::fprintf(stderr, "line %zu of the script asks for %s, which a terminal session does not offer\n",
                         number, missing);
            return false;
        }
        _operations.push_back(operation);
        _lineNumbers.push_back(number);
    }
    return true;
}

uint16_t ClientScript::run(const std::string& host, const std::string& user, const ClientConnect& connect,
                           const std::string& caFile, const ClientCredentials& credentials, bool deflate,
                           std::string& secret) {
    ClientLibrary library;
    ClientQuestions questions(user, secret);
    if (!loadTrustedCertificates(caFile)) return 0xFFFF;
    std::unique_ptr<zyr::terminal::ZyrTerminalProperties> settings(
        zyr::terminal::ZyrTerminalProperties::createInstance());
    const ClientOutputLog outputLog(_session.record());
    settings->setOutputLogging(true, outputLog.path());
    std::unique_ptr<zyr::terminal::ZyrTerminalConnectProperties> c(
        zyr::terminal::ZyrTerminalConnectProperties::createInstance());
    connect.applyTo(host, *c);
    _session.applySession(*c, user, credentials, deflate);
    std::unique_ptr<zyr::terminal::ZyrTerminal> terminal(zyr::terminal::ZyrTerminal::createInstance(*settings));
    try {
        terminal->connect(*c, &questions, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    } catch (const zyr::terminal::ZyrTerminalException& e) {
        std::fprintf(stderr, "connect failed: %s\n", e.what());
        return e.getReason();
    }
    uint16_t first = 0;
    try {
        for (size_t i = 0; i < _operations.size(); ++i) {
            const uint16_t code = std::visit(
                [&](const auto& operation) {
                    using Kind = std::decay_t<decltype(operation)>;
                    if constexpr (std::is_same_v<Kind, ClientTransfer>)
                        return operation.runOn(*terminal, _lineNumbers[i], host, c->getPort());
                    else if constexpr (std::is_same_v<Kind, ClientChangeAttributes>)
                        return operation.runOn(*terminal, _lineNumbers[i], outputLog.path());
                    else
                        return operation.runOn(*terminal, _lineNumbers[i]);
                },
                _operations[i]);
            if (first == 0) first = code;
        }
    } catch (const zyr::terminal::ZyrTerminalException& e) {
        // The session can take no further operation: its reason ends it.
        std::fprintf(stderr, "session failed: %s\n", e.what());
        terminal->close();
        return e.getReason();
    } catch (...) {
        // The session still ends in order; the operation's failure is the
        // one reported.
        try {
            terminal->close();
        } catch (...) {}
        throw;
    }
    terminal->close();
    return first;
}

}  // namespace zyrtest
