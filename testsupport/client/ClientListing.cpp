#include "testsupport/client/ClientListing.h"

#include <openssl/crypto.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "engine/operations/raw-listing/node/ZyrnEndPointListRaw.h"
#include "engine/operations/raw-listing/node/ZyrnInitiatorListRawProperties.h"
#include "engine/operations/raw-listing/node/ZyrnListRawSets.h"
#include "engine/tools-api/ZyrTerminal.h"
#include "engine/tools-api/ZyrTerminalFileOperations.h"
#include "engine/tools-api/output/ZyrWorkingDirectoryOutputListeners.h"
#include "engine/tools-api/ZyrTerminalListRawOperationProperties.h"
#include "testsupport/client/ClientResultLines.h"
#include "testsupport/client/ClientTransfer.h"
#include "testsupport/client/SecretOnce.h"

namespace zyrtest {

using _zyr::node::ZyrnInitiatorListRawProperties;
using _zyr::node::ZyrnListRawListeners;

namespace {

// The listing's text on standard output as it comes, unescaped: what the
// tests compare with ls. It goes out in pieces of 64 KiB, and whole at the
// end of the lines.
class RawLines : public _zyr::driver::listraw::responder::ZyrdrListRawOutputListener {
public:
    ~RawLines() override { _flush(); }
    void onLineTextReceived(const std::string& text, bool includeLineBreak) override {
        _pending += text;
        if (includeLineBreak) _pending += '\n';
        if (_pending.size() >= PIECE) _flush();
    }
    void onEndOfLines() override { _flush(); }

private:
    static constexpr size_t PIECE = 65536;
    void _flush() {
        std::fwrite(_pending.data(), 1, _pending.size(), stdout);
        std::fflush(stdout);
        _pending.clear();
    }
    std::string _pending;
};

// The listing's text as the tools API hands it over, kept until the
// operation has ended (a script's line comes first).
class PublicText : public zyr::output::ZyrListRawOutputListener {
public:
    void onLineTextNotified(const std::string& text, bool includeLineBreak) override {
        std::lock_guard<std::mutex> guard(_lock);
        _text += text;
        if (includeLineBreak) _text += '\n';
    }
    void print() {
        std::lock_guard<std::mutex> guard(_lock);
        std::fwrite(_text.data(), 1, _text.size(), stdout);
        std::fflush(stdout);
    }

private:
    std::mutex _lock;
    std::string _text;
};

template <class Make>
uint16_t runPrinting(ZyrnInitiatorListRawProperties& p, Make make) {
    RawLines lines;
    ZyrnListRawListeners listeners(nullptr, nullptr, &lines,
                                   _zyr::node::ZyrnListeners(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                             nullptr, nullptr, nullptr, nullptr));
    ClientResultLines none;
    return executePrinting(make(p, &listeners), none);
}

}  // namespace

bool ClientListing::isVerb(const char* word) {
    return std::strcmp(word, "ls") == 0;
}

bool ClientListing::parseOption(const char* word) {
    if (std::strcmp(word, "query-type") != 0) return false;
    _queryType = true;
    return true;
}

bool ClientListing::setOperands(const char*, const std::vector<std::string>& words) {
    auto it = words.begin();
    for (; it != words.end() && it->size() > 1 && (*it)[0] == '-'; ++it) {
        if (*it == "--") {
            ++it;
            break;
        }
        _options += (_options.empty() ? "" : " ") + *it;
    }
    _paths.assign(it, words.end());
    return true;
}

uint16_t ClientListing::run(const std::string& host, const std::string& user,
                            const _zyr::node::ZyrnInitiatorProperties& connection, const ClientTransfer& session,
                            const ClientCredentials& credentials, const _zyr::node::ZyrnHandlers& handlers,
                            bool deflate, std::string& secret) {
    ZyrnInitiatorListRawProperties p;
    static_cast<_zyr::node::ZyrnInitiatorProperties&>(p) = connection;
    p.setHost(host);
    p.setQueryType(_queryType);
    p.setOptions(_options);
    for (const std::string& path : _paths) p.addPath(path);
    session.applySession(p, user, credentials, deflate);
    SecretOnce answer(secret);
    OPENSSL_cleanse(secret.data(), secret.size());
    _zyr::node::ZyrnListRawHandlers questions(nullptr, &answer, nullptr);
    static_cast<_zyr::node::ZyrnHandlers&>(questions) =
        _zyr::node::ZyrnHandlers(nullptr, &answer, nullptr, handlers.getWebSocketProxyAuthHandler());
    return runPrinting(p, [&questions](ZyrnInitiatorListRawProperties& options, ZyrnListRawListeners* listeners) {
        return _zyr::node::ZyrnListRawFactory::build(options, listeners, &questions);
    });
}

uint16_t ClientListing::runOn(zyr::terminal::ZyrTerminal& terminal, size_t line) const {
    zyr::terminal::ZyrTerminalListRawOperationProperties p;
    p.setQueryCommandName(_queryType);
    p.setCommandOptions(_options);
    for (const std::string& path : _paths) p.addPath(path);
    std::unique_ptr<zyr::terminal::ZyrTerminalOperation> operation(terminal.createOperation(p));
    PublicText text;
    dynamic_cast<zyr::terminal::ZyrTerminalListRawOperation&>(*operation).setOutputListener(&text);
    return executePrinting(std::move(operation), line, [&text] { text.print(); });
}

}  // namespace zyrtest
