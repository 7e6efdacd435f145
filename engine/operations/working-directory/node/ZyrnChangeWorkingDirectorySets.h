#pragma once

#include "engine/operations/endpoint/ZyrnHandlers.h"
#include "engine/operations/endpoint/ZyrnListeners.h"
#include "engine/operations/working-directory/session/VuriChangeWorkingDirectorySessionOperationHandler.h"

namespace _zyr::node {

// The questions a change of the working directory asks: none of its own,
// only the connection's, all borrowed; a WebSocket proxy's question is
// never held.
class ZyrnChangeWorkingDirectoryHandlers : public ZyrnHandlers {
public:
    ZyrnChangeWorkingDirectoryHandlers(KnownHostsHandler* knownHosts, PassphraseHandler* passphrase,
                                       UsernameHandler* username)
        : ZyrnHandlers(knownHosts, passphrase, username, nullptr) {}
};

// Who hears of a change of the working directory: the requesting side's
// outcome listener and the message, operation and application statistics
// listeners (all borrowed, any may be null); the other connection
// listeners stay absent.
class ZyrnChangeWorkingDirectoryListeners : public ZyrnListeners {
public:
    using OutputListener = _zyr::driver::cwd::VuriChangeWorkingDirectoryOutputListener;

    ZyrnChangeWorkingDirectoryListeners(OutputListener* output, MessageListener* messages,
                                        OperationListener* operations, ZyrnApplicationStatisticsListener* statistics)
        : ZyrnListeners(nullptr, nullptr, nullptr, nullptr, messages, operations, nullptr, nullptr, nullptr,
                        statistics),
          _output(output) {}
    ZyrnChangeWorkingDirectoryListeners(const ZyrnChangeWorkingDirectoryListeners&) = delete;
    ZyrnChangeWorkingDirectoryListeners& operator=(const ZyrnChangeWorkingDirectoryListeners&) = delete;

    OutputListener* getResponderOutputListener() const { return _output; }

private:
    OutputListener* _output;
};

}  // namespace _zyr::node
