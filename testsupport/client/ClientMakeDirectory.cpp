#include "testsupport/client/ClientMakeDirectory.h"

#include <cstring>
#include <memory>

#include "engine/operations/mkd/interaction/ZyrdrMakeDirectoryOutput.h"
#include "engine/tools-api/settings/ZyrFileOperationCommandProperties.h"
#include "engine/tools-api/ZyrTerminal.h"
#include "engine/tools-api/ZyrTerminalFileOperations.h"
#include "engine/tools-api/output/ZyrFileOperationOutputListeners.h"
#include "engine/tools-api/settings/ZyrTerminalMakeDirectoryOperationProperties.h"
#include "testsupport/client/ClientCommand.h"
#include "testsupport/client/ClientResultLines.h"

namespace zyrtest {

using _zyr::driver::mkd::interaction::ZyrdrMakeDirectoryOutputLog;

namespace {

// The result lines the tools API hands over, each end alike.
class MakeDirectoryResultLines : public zyr::output::ZyrMakeDirectoryOutputListener, public ClientResultLines {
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

template <class Settings>
void ClientMakeDirectory::_fill(Settings& p) const {
    p.setParents(_parents);
    for (const std::string& path : _paths) p.addPath(path);
}

uint16_t ClientMakeDirectory::run(ClientCommand& command) const {
    MakeDirectoryResultLines lines;
    return command.run<zyr::command::ZyrMakeDirectoryCommandProperties>(
        [this](auto& p) { _fill(p); }, [&lines](auto& spi) { spi.setOutputListener(&lines); },
        [&lines] { lines.print(); });
}

uint16_t ClientMakeDirectory::runOn(zyr::terminal::ZyrTerminal& terminal, size_t line) const {
    zyr::terminal::ZyrTerminalMakeDirectoryOperationProperties p;
    _fill(p);
    std::unique_ptr<zyr::terminal::ZyrTerminalOperation> operation(terminal.createOperation(p));
    MakeDirectoryResultLines lines;
    dynamic_cast<zyr::terminal::ZyrTerminalMakeDirectoryOperation&>(*operation).setOutputListener(&lines);
    return executePrinting(std::move(operation), line, [&lines] { lines.print(); });
}

}  // namespace zyrtest
