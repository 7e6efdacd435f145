#pragma once

#include <cstdint>

#include "engine/operations/queues/VuriFileRequestBundleMessageQueue.h"

namespace _zyr::proto::msg {
class ZyrpMultipleFileRequestMessage;
}

namespace _zyr::driver {
class VuriInitiator;
}

namespace _zyr::driver::mkd {
class VuriMakeDirectoryDirectory;
}

namespace _zyr::driver::mkd::session::mq {

// The owning side's reports of its directories: one element per directory
// (its sequence, source index, the created, parent-created and
// already-exists flags, its path and the reason of a directory that
// failed), gathered into multiple FILE REQUESTs up to the element and byte
// limits. Used under its adapter's lock.
class VuriMakeDirectoryNotifyMessageQueue : public _zyr::driver::_session::q::VuriFileRequestBundleMessageQueue {
public:
    // The half that converts paths into the transfer encoding.
    void setInitiator(_zyr::driver::VuriInitiator* half) { _half = half; }
    // False when the queue is full.
    bool offer(const VuriMakeDirectoryDirectory& directory, uint16_t reason);

private:
    // Writes the directory's element into the message; the message's growth.
    uint32_t _addRequest(_zyr::proto::msg::ZyrpMultipleFileRequestMessage& message,
                         const VuriMakeDirectoryDirectory& directory, uint16_t reason);

    _zyr::driver::VuriInitiator* _half = nullptr;
};

}  // namespace _zyr::driver::mkd::session::mq
