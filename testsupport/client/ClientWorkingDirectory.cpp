#include "testsupport/client/ClientWorkingDirectory.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "engine/operations/files/VuriSafeName.h"
#include "engine/tools-api/settings/ZyrFileOperationCommandProperties.h"
#include "engine/tools-api/ZyrTerminal.h"
#include "engine/tools-api/settings/ZyrTerminalChangeWorkingDirectoryOperationProperties.h"
#include "engine/tools-api/ZyrTerminalFileOperations.h"
#include "engine/tools-api/output/ZyrWorkingDirectoryOutputListeners.h"
#include "engine/tools-api/settings/ZyrTerminalPrintWorkingDirectoryOperationProperties.h"
#include "testsupport/client/ClientCommand.h"
#include "testsupport/client/ClientResultLines.h"

namespace zyrtest {

namespace {

// The directory the server sent, as a line, through the tools API.
class DirectoryLine : public zyr::output::ZyrPrintWorkingDirectoryOutputListener {
public:
    void onWorkingDirectoryNotified(const std::string& directory) override { _put(directory); }

    ClientResultLines lines;

private:
    void _put(const std::string& directory) {
        lines.put(++_count, "pwd " + _zyr::driver::VuriSafeName::escape(directory));
    }

    uint32_t _count = 0;
};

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

uint16_t ClientWorkingDirectory::run(ClientCommand& command) const {
    DirectoryLine output;
    return command.run<zyr::command::ZyrPrintWorkingDirectoryCommandProperties>(
        [this](auto& p) {
            p.setLogical(_logical);
            p.setPhysical(_physical);
        },
        [&output](auto& spi) { spi.setOutputListener(&output); }, [&output] { output.lines.print(); });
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
