#pragma once
// What an operation made in a terminal's session needs, without a session:
// a terminal endpoint that is never started, a single run's record context,
// the default terminal settings and a connection to 127.0.0.1 port 7.
#include <memory>

#include "engine/tools-api/_spi/ZyrRecordContextImpl.h"
#include "engine/tools-api/_spi/ZyrTerminalOperationCreators.h"
#include "engine/tools-api/settings/ZyrTerminalConnectProperties.h"
#include "engine/tools-api/settings/ZyrTerminalProperties.h"
#include "engine/transfer/node/ZyrnTerminalEndPoint.h"

namespace zyrtest {

struct StandInTerminal {
    StandInTerminal() { connect.setHost("127.0.0.1", 7); }

    zyr::_spi::ZyrTerminalOperationContext context() {
        return {&endpoint, terminal, connect, nullptr, nullptr, records.get()};
    }

    _zyr::node::ZyrnTerminalEndPoint endpoint{nullptr, nullptr, nullptr, false};
    std::unique_ptr<zyr::_spi::ZyrRecordContextImpl> records{
        zyr::_spi::ZyrRecordContextImpl::createInstanceSingleRun("", false, false, 0, false, "")};
    const zyr::terminal::ZyrTerminalProperties terminal;
    zyr::terminal::ZyrTerminalConnectProperties connect;
};

}  // namespace zyrtest
