#include "engine/transfer/initiator/ZyrdtiSyncFileEvent.h"

#include "engine/transfer/ZyrdtSafeName.h"

namespace _zyr::driver::transfer::initiator {

void ZyrdtiSyncFileEvent::setValues(uint32_t sequence, std::string_view path, uint16_t reason) {
    _sequence = sequence;
    _path = ZyrdtSafeName::escape(path);
    _reason = reason;
}

}  // namespace _zyr::driver::transfer::initiator
