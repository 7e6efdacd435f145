/*
 * Bounds a list of borrowed file pointers by a count and a capacity that share one mutex. The
 * public calls lock and pass on to the underscore forms, which take no lock themselves, so a
 * caller already holding the mutex must use the InLock forms.
 */
#include "engine/operations/queues/VuriOperationFileQueue.h"

namespace _zyr::driver {

VuriOperationFileQueue::~VuriOperationFileQueue() = default;

void VuriOperationFileQueue::setCapacity(uint64_t capacity) {
    std::lock_guard<std::mutex> guard(_mutex);
    // Lowering this below the count drops nothing; offers are refused until polls bring the count
    // under it.
    _capacity = capacity;
}

uint64_t VuriOperationFileQueue::size() {
    std::lock_guard<std::mutex> guard(_mutex);
    return _count;
}

bool VuriOperationFileQueue::offer(VuriOperationFile* file) {
    std::lock_guard<std::mutex> guard(_mutex);
    return _offer(file);
}

VuriOperationFile* VuriOperationFileQueue::poll() {
    std::lock_guard<std::mutex> guard(_mutex);
    return _poll();
}

bool VuriOperationFileQueue::_offer(VuriOperationFile* file) {
    if (_count >= _capacity) {
        return false;
    }
    _files.push_back(file);
    ++_count;
    _cond.notify_all();
    // The signal's lock is taken inside the queue's, so that is the lock order to keep.
    if (_taker != nullptr) _taker->ring();
    return true;
}

VuriOperationFile* VuriOperationFileQueue::_poll() {
    if (_files.empty()) {
        return nullptr;
    }
    VuriOperationFile* file = _files.front();
    _files.pop_front();
    --_count;
    _cond.notify_all();
    return file;
}

}  // namespace _zyr::driver
