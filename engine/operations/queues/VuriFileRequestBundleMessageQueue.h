#pragma once

#include "engine/operations/queues/VuriBundleMessageQueue.h"
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"

namespace _zyr::driver::_session::q {

// A file operation's outgoing file requests, gathered into multiple FILE
// REQUESTs.
using VuriFileRequestBundleMessageQueue =
    VuriBundleMessageQueue<_zyr::proto::msg::ZyrpMultipleFileRequestMessage,
                           &_zyr::proto::msg::ZyrpMultipleFileRequestMessage::getNumberOfFileRequests>;

}  // namespace _zyr::driver::_session::q
