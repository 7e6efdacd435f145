#pragma once

#include <chrono>
#include <mutex>

#include "engine/operations/VuriException.h"
#include "engine/operations/queues/VuriOperationFileQueue.h"

namespace _zyr::driver::transfer {

// Hands the file to the queue, never dropping it: before() runs under the
// queue's lock ahead of the first offer, and while the queue is full the
// caller waits on its condition in 16 ms slices. An abort seen after a wait
// (aborted() true) throws VuriException thrown by another reason, naming
// clazz.
template <class Before, class Aborted>
void offerWaiting(VuriOperationFileQueue& queue, VuriOperationFile* file, const char* clazz, Before&& before,
                  Aborted&& aborted) {
    constexpr auto WAIT_SLICE = std::chrono::microseconds(16000);
    std::unique_lock<std::mutex> lock(queue.getMutex());
    before();
    while (!queue.offerInLock(file)) {
        queue.getCond().wait_for(lock, WAIT_SLICE);
        if (aborted()) throw VuriException(clazz, __LINE__, true);
    }
}

}  // namespace _zyr::driver::transfer
