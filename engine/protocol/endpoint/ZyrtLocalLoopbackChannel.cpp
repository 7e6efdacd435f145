/*
 * Wires two loop-back ends crosswise, so that what one sends the other receives.
 */
#include "engine/protocol/endpoint/ZyrtLocalLoopbackChannel.h"

namespace _zyr::transport {

ZyrtLocalLoopbackChannel::ZyrtLocalLoopbackChannel() {
    _clientToServer.setCapacity(CAPACITY_);
    _serverToClient.setCapacity(CAPACITY_);
    _client.setQueueToSend(&_clientToServer);
    _client.setQueueToRecv(&_serverToClient);
    _server.setQueueToSend(&_serverToClient);
    _server.setQueueToRecv(&_clientToServer);
}

ZyrtLocalLoopbackChannel::~ZyrtLocalLoopbackChannel() {
    close();
}

// Returns only after visits to both queues have ended, so a thread inside one must not call it.
void ZyrtLocalLoopbackChannel::close() {
    _clientToServer.close();
    _serverToClient.close();
}

}  // namespace _zyr::transport
