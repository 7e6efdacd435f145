#include "testsupport/client/ClientRemoteTransfer.h"

#include <cstring>
#include <memory>

#include "engine/tools-api/ZyrTerminal.h"
#include "engine/tools-api/ZyrTerminalOperation.h"
#include "engine/tools-api/_spi/ZyrCommandSpis.h"
#include "engine/tools-api/settings/ZyrRemoteOperationCommandProperties.h"
#include "engine/tools-api/settings/ZyrTerminalRemoteOperationOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalTransferOperationProperties.h"
#include "engine/tools-api/settings/ZyrTransferCommandProperties.h"
#include "testsupport/client/ClientCommand.h"
#include "testsupport/client/ClientResultLines.h"

namespace zyrtest {

bool ClientRemoteTransfer::isVerb(const char* word) {
    return std::strcmp(word, "rcopy") == 0;
}

bool ClientRemoteTransfer::setOperands(const char*, const std::vector<std::string>& operands) {
    auto first = operands.begin();
    _recursive = first != operands.end() && *first == "-r";
    if (_recursive) ++first;
    if (operands.end() - first < 2) return false;
    _sources.assign(first, operands.end() - 1);
    _destination = operands.back();
    return true;
}

template <class Settings>
void ClientRemoteTransfer::_fill(Settings& transfer) const {
    transfer.setCopyInRecursive(_recursive);
    transfer.setDestination(_destination);
    for (const std::string& source : _sources) transfer.addSource(source);
}

uint16_t ClientRemoteTransfer::run(ClientCommand& command) const {
    zyr::command::ZyrTransferCommandProperties transfer;
    command.applyTo(transfer);
    _fill(transfer);
    transfer.setUseProperCopyAndSync(false);
    zyr::command::ZyrRemoteOperationCommandProperties p;
    command.applyTo(p);
    p.setCommandProperties(transfer);
    return command.execute(zyr::_spi::createCommandSpi(p), [] {});
}

uint16_t ClientRemoteTransfer::runOn(zyr::terminal::ZyrTerminal& terminal, size_t line) const {
    zyr::terminal::ZyrTerminalTransferOperationProperties transfer;
    _fill(transfer);
    zyr::terminal::ZyrTerminalRemoteOperationOperationProperties p;
    p.setOperationProperties(transfer);
    std::unique_ptr<zyr::terminal::ZyrTerminalOperation> operation(terminal.createOperation(p));
    return executePrinting(std::move(operation), line, [] {});
}

}  // namespace zyrtest
