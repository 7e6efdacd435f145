#pragma once

#include <cstdint>
#include <string_view>

#include "engine/transfer/files/ZyrdtFileEvent.h"

namespace _zyr::driver::transfer::initiator {

// What the sending side tells its event listener about a sync file: its
// sequence, its specifier as the path and the reason of the notification.
class ZyrdtiSyncFileEvent : public ZyrdtSyncFileEvent {
public:
    ZyrdtiSyncFileEvent() = default;
    ~ZyrdtiSyncFileEvent() override = default;

    void setValues(uint32_t sequence, std::string_view path, uint16_t reason) { _setValues(sequence, path, reason); }
};

}  // namespace _zyr::driver::transfer::initiator
