#include "engine/transfer/responder/offers/ZyrdtrSpareAheadLooks.h"

#include <utility>

#include "engine/runtime/process/ZyruBriefLock.h"

namespace _zyr::driver::transfer::responder {

std::unique_ptr<ZyrdtrAheadLook> ZyrdtrSpareAheadLooks::take() {
    {
        const _zyr::util::ZyruBriefLockGuard guard(_lock);
        if (!_spare.empty()) {
            std::unique_ptr<ZyrdtrAheadLook> look = std::move(_spare.back());
            _spare.pop_back();
            return look;
        }
    }
    return std::make_unique<ZyrdtrAheadLook>();
}

void ZyrdtrSpareAheadLooks::giveBack(std::unique_ptr<ZyrdtrAheadLook> look) {
    if (!look) return;
    const _zyr::util::ZyruBriefLockGuard guard(_lock);
    if (_spare.size() < HELD) _spare.push_back(std::move(look));
}

}  // namespace _zyr::driver::transfer::responder
