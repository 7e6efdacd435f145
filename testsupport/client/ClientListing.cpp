#include "testsupport/client/ClientListing.h"

#include <openssl/crypto.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/operations/raw-listing/node/ZyrnEndPointListRaw.h"
#include "engine/operations/raw-listing/node/ZyrnInitiatorListRawProperties.h"
#include "engine/operations/raw-listing/node/ZyrnListRawSets.h"
#include "engine/transfer/node/ZyrnTerminalEndPoint.h"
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

uint16_t ClientListing::runIn(_zyr::node::ZyrnTerminalEndPoint& terminal) {
    ZyrnInitiatorListRawProperties p;
    p.setQueryType(_queryType);
    p.setOptions(_options);
    for (const std::string& path : _paths) p.addPath(path);
    return runPrinting(p, [&terminal](ZyrnInitiatorListRawProperties& options, ZyrnListRawListeners* listeners) {
        return terminal.createOperationEndPoint(options, listeners, nullptr);
    });
}

}  // namespace zyrtest
