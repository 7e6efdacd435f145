#pragma once

#include <cstdint>
#include <string_view>

#include "engine/transfer/files/ZyrdtFileEvent.h"

namespace _zyr::driver::transfer::responder {

// What the receiving side tells its event listener about one destination
// path under a mirroring query or deletion: its sequence, its specifier (the
// path relative to the destination) as the path, whether it was deleted and
// the reason.
class ZyrdtrSyncFileEvent : public ZyrdtSyncFileEvent {
public:
    ZyrdtrSyncFileEvent() = default;
    ~ZyrdtrSyncFileEvent() override = default;

    void setValues(uint32_t sequence, std::string_view path, bool deleted, uint16_t reason) {
        _setValues(sequence, path, reason);
        _deleted = deleted;
    }
    bool isDeleted() const { return _deleted; }

private:
    bool _deleted = false;
};

}  // namespace _zyr::driver::transfer::responder
