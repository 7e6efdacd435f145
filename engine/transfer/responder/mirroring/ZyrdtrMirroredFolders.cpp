/*
 * Works out from the offers which top-level destination folders a mirror may delete in. Offers
 * fill a name per source under the lock until each source has one or the whole destination is in
 * scope; a waiter is then woken, and covers answers from the names.
 */
#include "engine/transfer/responder/mirroring/ZyrdtrMirroredFolders.h"

namespace _zyr::driver::transfer::responder {

void ZyrdtrMirroredFolders::noteOffer(uint32_t sourceIndex, const std::string& relative,
                                      bool includesSourceDirectoryName) {
    // An index outside the sources still takes the lock, as it puts the whole destination in scope
    // even now.
    if (_settled.load(std::memory_order_relaxed) && sourceIndex < _sources) return;
    std::lock_guard<std::mutex> lock(_lock);
    if (!includesSourceDirectoryName || sourceIndex >= _sources) {
        _whole = true;
    } else {
        // Held by the sources that offered, not sized by the number the
        // peer gave, which may be anything up to 2^32.
        std::string& name = _names[sourceIndex];
        if (name.empty()) {
            // "a/x" and "a" both give "a"; "/x" gives an empty name and so the whole destination.
            name = relative.substr(0, relative.find('/'));
            if (name.empty())
                _whole = true;
            else
                ++_named;
        }
    }
    if (_whole || _named == _sources) {
        _settled.store(true, std::memory_order_release);
        _decided.notify_all();
    }
}

void ZyrdtrMirroredFolders::noteOffersComplete() {
    {
        // Set under the lock so that a waiter between its check and its sleep cannot miss the
        // wake-up.
        std::lock_guard<std::mutex> lock(_lock);
        _complete.store(true, std::memory_order_release);
    }
    _decided.notify_all();
}

void ZyrdtrMirroredFolders::waitForDecided(std::chrono::microseconds limit) const {
    std::unique_lock<std::mutex> lock(_lock);
    _decided.wait_for(lock, limit, [this] { return isDecided(); });
}

bool ZyrdtrMirroredFolders::covers(const std::string& name) const {
    std::lock_guard<std::mutex> lock(_lock);
    // A source that offered nothing keeps _named below _sources, so every folder stays covered.
    if (_whole || _sources == 0 || _named < _sources) return true;
    for (const auto& source : _names) {
        if (source.second == name) return true;
    }
    return false;
}

}  // namespace _zyr::driver::transfer::responder
