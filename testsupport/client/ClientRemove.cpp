#include "testsupport/client/ClientRemove.h"

#include <cstring>

#include "engine/operations/remove/responder/ZyrdrRemoveOutputListener.h"
#include "engine/tools-api/settings/ZyrFileOperationCommandProperties.h"
#include "engine/tools-api/ZyrTerminal.h"
#include "engine/tools-api/ZyrTerminalFileOperations.h"
#include "engine/tools-api/interaction/ZyrFileOperationInteractionHandlers.h"
#include "engine/tools-api/output/ZyrFileOperationOutputListeners.h"
#include "engine/tools-api/settings/ZyrTerminalRemoveOperationProperties.h"
#include "testsupport/ProgramOption.h"
#include "testsupport/client/ClientCommand.h"
#include "testsupport/client/ClientResultLines.h"

namespace zyrtest {

using _zyr::driver::remove::responder::ZyrdrRemoveOutputListenerImpl;
using _zyr::node::ZyrnInitiatorRemoveProperties;

namespace {

// The result lines the tools API hands over, each end alike.
class RemoveResultLines : public zyr::output::ZyrRemoveOutputListener, public ClientResultLines {
public:
    explicit RemoveResultLines(uint64_t targets) : _targets(targets) {}
#define ZYR_CLIENT_LINE(call, enter, exit)                                                                            \
    void call(uint32_t index, uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path) \
        override {                                                                                                    \
        put(sequence,                                                                                                 \
            ZyrdrRemoveOutputListenerImpl::line(_targets, index, sequence, status, reason, path, enter, exit));       \
    }
    ZYR_CLIENT_LINE(onFileCompleted, false, false)
    ZYR_CLIENT_LINE(onFileRejected, false, false)
    ZYR_CLIENT_LINE(onFileError, false, false)
    ZYR_CLIENT_LINE(onDirectoryEnterCompleted, true, false)
    ZYR_CLIENT_LINE(onDirectoryEnterRejected, true, false)
    ZYR_CLIENT_LINE(onDirectoryEnterError, true, false)
    ZYR_CLIENT_LINE(onDirectoryExitCompleted, false, true)
    ZYR_CLIENT_LINE(onDirectoryExitRejected, false, true)
    ZYR_CLIENT_LINE(onDirectoryExitError, false, true)
#undef ZYR_CLIENT_LINE

private:
    const uint64_t _targets;
};

// The scripted answer to every question, through the tools API.
class RemoveAnswer : public zyr::interaction::ZyrRemoveInteractionHandler {
public:
    explicit RemoveAnswer(bool yes) : _yes(yes) {}
    bool onRemoveRequested(const std::string&, bool, bool, bool, bool) override { return _yes; }

private:
    bool _yes;
};

// One flag letter into the option set; false for a letter not known.
bool setFlag(char letter, ZyrnInitiatorRemoveProperties& options) {
    switch (letter) {
        case 'r':
        case 'R':
            options.setRecursive(true);
            return true;
        case 'd':
            options.setRemoveEmptyDirs(true);
            return true;
        case 'i':
            options.setPromptEvery(true);
            options.setPromptOnce(false);
            options.setForce(false);
            return true;
        case 'I':
            options.setPromptOnce(true);
            options.setPromptEvery(false);
            options.setForce(false);
            return true;
        case 'f':
            options.setForce(true);
            options.setPromptEvery(false);
            options.setPromptOnce(false);
            return true;
        case 'v':
            options.setVerbose(true);
            return true;
        default:
            return false;
    }
}

}  // namespace

bool ClientRemove::isVerb(const char* word) {
    return std::strcmp(word, "rm") == 0;
}

bool ClientRemove::parseOption(const char* word) {
    std::string answer;
    if (!isText(word, "answer", answer)) return false;
    if (answer != "yes" && answer != "no") return false;
    _answer = answer == "yes";
    return true;
}

bool ClientRemove::setOperands(const char*, const std::vector<std::string>& words) {
    bool flags = true;
    for (const std::string& word : words) {
        if (flags && word == "--") {
            flags = false;
        } else if (flags && word.size() > 1 && word[0] == '-') {
            for (size_t i = 1; i < word.size(); ++i) {
                if (!setFlag(word[i], _options)) return false;
            }
        } else {
            _options.addPath(word);
        }
    }
    return _options.getNumberOfPaths() > 0;
}

template <class Settings>
void ClientRemove::_fill(Settings& p) const {
    ZyrnInitiatorRemoveProperties paths(_options);
    for (paths.resetPathIterator(); paths.hasNextPath();) p.addPath(paths.nextPath());
    p.setForce(_options.isForce());
    p.setRecursive(_options.isRecursive());
    p.setRemoveEmptyDirs(_options.isRemoveEmptyDirs());
    p.setPromptEvery(_options.isPromptEvery());
    p.setPromptOnce(_options.isPromptOnce());
}

uint16_t ClientRemove::run(ClientCommand& command) const {
    RemoveResultLines lines(_options.getNumberOfPaths());
    RemoveAnswer answer(_answer.value_or(false));
    return command.run<zyr::command::ZyrRemoveCommandProperties>([this](auto& p) { _fill(p); },
                                                                 [&](auto& spi) {
                                                                     spi.setOutputListener(&lines);
                                                                     if (_answer) spi.setInteractionHandler(&answer);
                                                                 },
                                                                 [&lines] { lines.print(); });
}

uint16_t ClientRemove::runOn(zyr::terminal::ZyrTerminal& terminal, size_t line) const {
    zyr::terminal::ZyrTerminalRemoveOperationProperties p;
    _fill(p);
    std::unique_ptr<zyr::terminal::ZyrTerminalOperation> operation(terminal.createOperation(p));
    auto& remove = dynamic_cast<zyr::terminal::ZyrTerminalRemoveOperation&>(*operation);
    RemoveResultLines lines(p.getNumberOfPaths());
    remove.setOutputListener(&lines);
    RemoveAnswer answer(_answer.value_or(false));
    if (_answer) remove.setInteractionHandler(&answer);
    return executePrinting(std::move(operation), line, [&lines] { lines.print(); });
}

}  // namespace zyrtest
