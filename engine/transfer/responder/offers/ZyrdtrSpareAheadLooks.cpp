#include "engine/transfer/responder/offers/ZyrdtrSpareAheadLooks.h"

#include <utility>

#include "engine/runtime/process/ZyruBriefLock.h"

namespace _zyr::driver::transfer::responder {

void ZyrdtrSpareAheadLooks::take(size_t count, std::vector<std::unique_ptr<ZyrdtrAheadLook>>& into) {
    const size_t wanted = into.size() + count;
    {
        const _zyr::util::ZyruBriefLockGuard guard(_lock);
        while (into.size() < wanted && !_spare.empty()) {
            into.push_back(std::move(_spare.back()));
            _spare.pop_back();
        }
    }
    while (into.size() < wanted) into.push_back(std::make_unique<ZyrdtrAheadLook>());
}

void ZyrdtrSpareAheadLooks::giveBack(std::vector<std::unique_ptr<ZyrdtrAheadLook>>& run) {
    const _zyr::util::ZyruBriefLockGuard guard(_lock);
    _keepLocked(run);
}

std::unique_ptr<ZyrdtrAheadLook> ZyrdtrSpareAheadLooks::takeForJudgement() {
    if (!_judgements.empty()) {
        std::unique_ptr<ZyrdtrAheadLook> look = std::move(_judgements.back());
        _judgements.pop_back();
        return look;
    }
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

void ZyrdtrSpareAheadLooks::giveBackFromJudgement(std::unique_ptr<ZyrdtrAheadLook> look) {
    if (!look) return;
    _judgements.push_back(std::move(look));
    if (_judgements.size() < RUN) return;
    const _zyr::util::ZyruBriefLockGuard guard(_lock);
    _keepLocked(_judgements);
}

void ZyrdtrSpareAheadLooks::_keepLocked(std::vector<std::unique_ptr<ZyrdtrAheadLook>>& from) {
    for (std::unique_ptr<ZyrdtrAheadLook>& look : from)
        if (look && _spare.size() < HELD) _spare.push_back(std::move(look));
    from.clear();
}

}  // namespace _zyr::driver::transfer::responder
