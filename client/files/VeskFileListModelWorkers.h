#pragma once
// How the model's workers (a big folder's sort, a local listing) reach it:
// the model clears its pointer under the lock a worker posts under, so that
// nothing is posted to a model that is gone (and a posted call dies with
// the model); each kind of work keeps the number of its latest request,
// and what a worker made for an earlier one is dropped.
#include <cstdint>
#include <mutex>

#include "client/files/VeskFileListModel.h"

struct VeskFileListModel::WorkerDelivery {
    std::mutex mutex;
    VeskFileListModel* model = nullptr;
    uint64_t latestSort = 0, latestListing = 0;
};
