#include "testsupport/client/ClientRenameLink.h"

#include <cstring>
#include <memory>

#include "engine/operations/rename-link/interaction/ZyrdrRenameLinkInteraction.h"
#include "engine/tools-api/settings/ZyrFileOperationCommandProperties.h"
#include "engine/tools-api/ZyrTerminal.h"
#include "engine/tools-api/ZyrTerminalFileOperations.h"
#include "engine/tools-api/interaction/ZyrFileOperationInteractionHandlers.h"
#include "engine/tools-api/output/ZyrFileOperationOutputListeners.h"
#include "engine/tools-api/settings/ZyrTerminalLinkOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalRenameOperationProperties.h"
#include "testsupport/ProgramOption.h"
#include "testsupport/client/ClientCommand.h"
#include "testsupport/client/ClientResultLines.h"

namespace zyrtest {

using _zyr::driver::renamelink::VuriRenameLinkKind;
using _zyr::driver::renamelink::responder::ZyrdrRenameLinkOutputLog;

namespace {

// The result lines the tools API hands over, each end alike.
class RenameResultLines : public zyr::output::ZyrRenameOutputListener,
                          public zyr::output::ZyrLinkOutputListener,
                          public ClientResultLines {
public:
    explicit RenameResultLines(VuriRenameLinkKind kind) : _kind(kind) {}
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
class RenameAnswer : public zyr::interaction::ZyrRenameInteractionHandler,
                     public zyr::interaction::ZyrLinkInteractionHandler {
public:
    explicit RenameAnswer(bool yes) : _yes(yes) {}
    bool onRenameRequested(const std::string&, const std::string&, bool) override { return _yes; }
    bool onLinkRequested(const std::string&, const std::string&, bool) override { return _yes; }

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

template <class Settings>
void ClientRenameLink::_fillLink(Settings& p) const {
    for (const std::string& source : _sources) p.addTarget(source);
    p.setLinkNameOrDirectory(_destination);
    p.setForce(_force);
    p.setInteractive(_interactive);
    p.setSymbolic(_symbolic);
    p.setSymlinkTargetExpandRelativeToAbsolute(_expandRelative);
    p.setLogical(_logical);
    p.setPhysical(_physical);
    p.setNoDereference(_noDereference);
}

template <class Settings>
void ClientRenameLink::_fillRename(Settings& p) const {
    for (const std::string& source : _sources) p.addSource(source);
    p.setDestination(_destination);
    p.setForce(_force);
    p.setInteractive(_interactive);
    p.setNoOverwrite(_noOverwrite);
}

uint16_t ClientRenameLink::run(ClientCommand& command) const {
    RenameResultLines lines(_link ? VuriRenameLinkKind::LINK : VuriRenameLinkKind::RENAME);
    RenameAnswer answer(_answer.value_or(false));
    const auto wire = [&](auto& spi) {
        spi.setOutputListener(&lines);
        if (_answer) spi.setInteractionHandler(&answer);
    };
    const auto print = [&lines] { lines.print(); };
    if (_link)
        return command.run<zyr::command::ZyrLinkCommandProperties>([this](auto& p) { _fillLink(p); }, wire, print);
    return command.run<zyr::command::ZyrRenameCommandProperties>([this](auto& p) { _fillRename(p); }, wire, print);
}

uint16_t ClientRenameLink::runOn(zyr::terminal::ZyrTerminal& terminal, size_t line) const {
    RenameResultLines lines(_link ? VuriRenameLinkKind::LINK : VuriRenameLinkKind::RENAME);
    RenameAnswer answer(_answer.value_or(false));
    std::unique_ptr<zyr::terminal::ZyrTerminalOperation> operation;
    if (_link) {
        zyr::terminal::ZyrTerminalLinkOperationProperties p;
        _fillLink(p);
        operation.reset(terminal.createOperation(p));
        auto& link = dynamic_cast<zyr::terminal::ZyrTerminalLinkOperation&>(*operation);
        link.setOutputListener(&lines);
        if (_answer) link.setInteractionHandler(&answer);
    } else {
        zyr::terminal::ZyrTerminalRenameOperationProperties p;
        _fillRename(p);
        operation.reset(terminal.createOperation(p));
        auto& rename = dynamic_cast<zyr::terminal::ZyrTerminalRenameOperation&>(*operation);
        rename.setOutputListener(&lines);
        if (_answer) rename.setInteractionHandler(&answer);
    }
    return executePrinting(std::move(operation), line, [&lines] { lines.print(); });
}

}  // namespace zyrtest
