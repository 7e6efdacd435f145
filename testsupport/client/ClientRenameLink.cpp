#include "testsupport/client/ClientRenameLink.h"

#include <openssl/crypto.h>

#include <cstring>

#include "engine/operations/rename-link/ZyrdrRenameLinkInteraction.h"
#include "engine/operations/rename-link/ZyrnEndPointRenameLink.h"
#include "engine/operations/rename-link/ZyrnRenameLinkFactory.h"
#include "engine/operations/rename-link/ZyrnRenameLinkSets.h"
#include "engine/tools-api/ZyrTerminal.h"
#include "engine/tools-api/ZyrTerminalFileOperations.h"
#include "engine/tools-api/interaction/ZyrFileOperationInteractionHandlers.h"
#include "engine/tools-api/output/ZyrFileOperationOutputListeners.h"
#include "engine/tools-api/ZyrTerminalLinkOperationProperties.h"
#include "engine/tools-api/ZyrTerminalRenameOperationProperties.h"
#include "testsupport/ProgramOption.h"
#include "testsupport/client/ClientResultLines.h"
#include "testsupport/client/ClientTransfer.h"
#include "testsupport/client/SecretOnce.h"

namespace zyrtest {

using _zyr::driver::renamelink::VuriRenameLinkKind;
using _zyr::driver::renamelink::responder::ZyrdrRenameLinkConfirmationEvent;
using _zyr::driver::renamelink::responder::ZyrdrRenameLinkConfirmationHandler;
using _zyr::driver::renamelink::responder::ZyrdrRenameLinkConsoleConfirmation;
using _zyr::driver::renamelink::responder::ZyrdrRenameLinkOutputListener;
using _zyr::driver::renamelink::responder::ZyrdrRenameLinkOutputLog;

namespace {

// The result lines of the files.
class ResultLines : public ZyrdrRenameLinkOutputListener {
public:
    explicit ResultLines(VuriRenameLinkKind kind) : _kind(kind) {}
    void onFile(uint32_t, uint32_t sequence, const std::string& status, uint16_t reason,
                const std::string& path) override {
        lines.put(sequence, ZyrdrRenameLinkOutputLog::line(_kind, status, reason, sequence, path));
    }

    ClientResultLines lines;

private:
    VuriRenameLinkKind _kind;
};

// The result lines the tools API hands over, each end alike.
class PublicResultLines : public zyr::output::ZyrRenameOutputListener,
                          public zyr::output::ZyrLinkOutputListener,
                          public ClientResultLines {
public:
    explicit PublicResultLines(VuriRenameLinkKind kind) : _kind(kind) {}
#define ZYR_CLIENT_LINE(call)                                                                                   \
    void call(uint32_t, uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path) \
        override {                                                                                              \
        put(sequence, ZyrdrRenameLinkOutputLog::line(_kind, status, reason, sequence, path));                   \
    }
    ZYR_CLIENT_LINE(onFileCompleted)
    ZYR_CLIENT_LINE(onFileRejected)
    ZYR_CLIENT_LINE(onFileError)
#undef ZYR_CLIENT_LINE

private:
    VuriRenameLinkKind _kind;
};

// The scripted answer to every question, through the tools API.
class PublicAnswer : public zyr::interaction::ZyrRenameInteractionHandler,
                     public zyr::interaction::ZyrLinkInteractionHandler {
public:
    explicit PublicAnswer(bool yes) : _yes(yes) {}
    bool onRenameRequested(const std::string&, const std::string&, bool) override { return _yes; }
    bool onLinkRequested(const std::string&, const std::string&, bool) override { return _yes; }

private:
    bool _yes;
};

// The same answer to every question.
class ScriptedAnswer : public ZyrdrRenameLinkConfirmationHandler {
public:
    explicit ScriptedAnswer(bool yes) : _yes(yes) {}
    std::optional<bool> confirm(const ZyrdrRenameLinkConfirmationEvent&) override { return _yes; }

private:
    bool _yes;
};

}  // namespace

bool ClientRenameLink::isVerb(const char* word) {
    return std::strcmp(word, "rename") == 0 || std::strcmp(word, "link") == 0;
}

bool ClientRenameLink::parseOption(const char* word) {
    if (isFlag(word, "force")) return _force = true;
    if (isFlag(word, "interactive")) return _interactive = true;
    if (isFlag(word, "no-overwrite")) return _noOverwrite = true;
    if (isFlag(word, "symbolic")) return _symbolic = true;
    if (isFlag(word, "expand-relative")) return _expandRelative = true;
    if (isFlag(word, "logical")) return _logical = true;
    if (isFlag(word, "physical")) return _physical = true;
    if (isFlag(word, "no-dereference")) return _noDereference = true;
    std::string answer;
    if (!isText(word, "answer", answer)) return false;
    if (answer != "yes" && answer != "no") return false;
    _answer = answer == "yes";
    return true;
}

bool ClientRenameLink::setOperands(const char* verb, const std::vector<std::string>& paths) {
    if (paths.size() < 2) return false;
    _link = std::strcmp(verb, "link") == 0;
    const bool linkOnly = _symbolic || _expandRelative || _logical || _physical || _noDereference;
    if (_link ? _noOverwrite : linkOnly) return false;
    _sources.assign(paths.begin(), paths.end() - 1);
    _destination = paths.back();
    return true;
}

std::unique_ptr<_zyr::node::ZyrnInitiatorRenameLinkProperties> ClientRenameLink::_options() const {
    std::unique_ptr<_zyr::node::ZyrnInitiatorRenameLinkProperties> p;
    if (_link) {
        auto link = std::make_unique<_zyr::node::ZyrnInitiatorLinkProperties>();
        link->setForce(_force);
        link->setInteractive(_interactive);
        link->setSymbolic(_symbolic);
        link->setSymlinkTargetExpandRelativeToAbsolute(_expandRelative);
        link->setLogical(_logical);
        link->setPhysical(_physical);
        link->setNoDereference(_noDereference);
        p = std::move(link);
    } else {
        auto rename = std::make_unique<_zyr::node::ZyrnInitiatorRenameProperties>();
        rename->setForce(_force);
        rename->setInteractive(_interactive);
        rename->setNoOverwrite(_noOverwrite);
        p = std::move(rename);
    }
    for (const std::string& source : _sources) p->addSource(source);
    p->setDestination(_destination);
    return p;
}

template <class Make>
uint16_t ClientRenameLink::_run(_zyr::node::ZyrnInitiatorRenameLinkProperties& p,
                                const _zyr::node::ZyrnHandlers& connection, Make make) const {
    const VuriRenameLinkKind kind = _link ? VuriRenameLinkKind::LINK : VuriRenameLinkKind::RENAME;
    ResultLines lines(kind);
    ScriptedAnswer scripted(_answer.value_or(false));
    ZyrdrRenameLinkConsoleConfirmation console;
    ZyrdrRenameLinkConfirmationHandler* questions =
        _answer ? static_cast<ZyrdrRenameLinkConfirmationHandler*>(&scripted) : &console;
    _zyr::node::ZyrnRenameLinkHandlers handlers(questions, nullptr, nullptr, nullptr);
    // The connection's questions, the proxy's among them, go in as they are.
    static_cast<_zyr::node::ZyrnHandlers&>(handlers) = connection;
    _zyr::node::ZyrnRenameLinkListeners listeners(
        kind, nullptr, nullptr, &lines,
        _zyr::node::ZyrnListeners(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr));
    return executePrinting(make(p, &listeners, &handlers), lines.lines);
}

uint16_t ClientRenameLink::run(const std::string& host, const std::string& user,
                               const _zyr::node::ZyrnInitiatorProperties& connection, const ClientTransfer& session,
                               const ClientCredentials& credentials, const _zyr::node::ZyrnHandlers& handlers,
                               bool deflate, std::string& secret) {
    std::unique_ptr<_zyr::node::ZyrnInitiatorRenameLinkProperties> p = _options();
    static_cast<_zyr::node::ZyrnInitiatorProperties&>(*p) = connection;
    p->setHost(host);
    session.applySession(*p, user, credentials, deflate);
    SecretOnce answer(secret);
    OPENSSL_cleanse(secret.data(), secret.size());
    return _run(*p, _zyr::node::ZyrnHandlers(nullptr, &answer, nullptr, handlers.getWebSocketProxyAuthHandler()),
                [this](_zyr::node::ZyrnInitiatorRenameLinkProperties& options,
                       _zyr::node::ZyrnRenameLinkListeners* listeners, _zyr::node::ZyrnRenameLinkHandlers* questions) {
                    if (_link) {
                        return _zyr::node::ZyrnLinkFactory::build(
                            static_cast<_zyr::node::ZyrnInitiatorLinkProperties&>(options), listeners, questions);
                    }
                    return _zyr::node::ZyrnRenameFactory::build(
                        static_cast<_zyr::node::ZyrnInitiatorRenameProperties&>(options), listeners, questions);
                });
}

uint16_t ClientRenameLink::runOn(zyr::terminal::ZyrTerminal& terminal, size_t line) const {
    PublicResultLines lines(_link ? VuriRenameLinkKind::LINK : VuriRenameLinkKind::RENAME);
    PublicAnswer answer(_answer.value_or(false));
    std::unique_ptr<zyr::terminal::ZyrTerminalOperation> operation;
    if (_link) {
        zyr::terminal::ZyrTerminalLinkOperationProperties p;
        for (const std::string& source : _sources) p.addTarget(source);
        p.setLinkNameOrDirectory(_destination);
        p.setForce(_force);
        p.setInteractive(_interactive);
        p.setSymbolic(_symbolic);
        p.setSymlinkTargetExpandRelativeToAbsolute(_expandRelative);
        p.setLogical(_logical);
        p.setPhysical(_physical);
        p.setNoDereference(_noDereference);
        operation.reset(terminal.createOperation(p));
        auto& link = dynamic_cast<zyr::terminal::ZyrTerminalLinkOperation&>(*operation);
        link.setOutputListener(&lines);
        if (_answer) link.setInteractionHandler(&answer);
    } else {
        zyr::terminal::ZyrTerminalRenameOperationProperties p;
        for (const std::string& source : _sources) p.addSource(source);
        p.setDestination(_destination);
        p.setForce(_force);
        p.setInteractive(_interactive);
        p.setNoOverwrite(_noOverwrite);
        operation.reset(terminal.createOperation(p));
        auto& rename = dynamic_cast<zyr::terminal::ZyrTerminalRenameOperation&>(*operation);
        rename.setOutputListener(&lines);
        if (_answer) rename.setInteractionHandler(&answer);
    }
    return executePrinting(std::move(operation), line, [&lines] { lines.print(); });
}

}  // namespace zyrtest
