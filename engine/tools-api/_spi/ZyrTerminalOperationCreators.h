#pragma once
// How a terminal creates an operation: one creator per operation kind,
// chosen by the exact class of the operation's settings.
#include <typeinfo>

namespace _zyr::node {
class ZyrnTerminalEndPoint;
}
namespace zyr::evt::session {
class ZyrOperationEventListener;
}
namespace zyr::stat {
class ZyrApplicationStatisticsListener;
}
namespace zyr::terminal {
class ZyrTerminalConnectProperties;
class ZyrTerminalOperation;
class ZyrTerminalOperationProperties;
class ZyrTerminalProperties;
}  // namespace zyr::terminal

namespace zyr::_spi {

class ZyrRecordContextImpl;

// What a terminal shares with every operation it creates: its endpoint, its
// settings copies, its public operation and application-statistics
// listeners and its record context, all borrowed.
struct ZyrTerminalOperationContext {
    _zyr::node::ZyrnTerminalEndPoint* endpoint;
    const terminal::ZyrTerminalProperties& terminal;
    const terminal::ZyrTerminalConnectProperties& connect;
    evt::session::ZyrOperationEventListener* operationListener;
    stat::ZyrApplicationStatisticsListener* applicationStatisticsListener;
    ZyrRecordContextImpl* recordContext;
};

// A new public operation owned by the caller, in the terminal's session.
using ZyrTerminalOperationCreator =
    terminal::ZyrTerminalOperation* (*)(const terminal::ZyrTerminalOperationProperties& properties,
                                        const ZyrTerminalOperationContext& context);

// The creator of the kind whose settings class is exactly kind; null for
// any other class, a derived one included.
ZyrTerminalOperationCreator creatorOf(const std::type_info& kind);

}  // namespace zyr::_spi
