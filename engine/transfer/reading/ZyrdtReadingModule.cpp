#include "engine/transfer/reading/ZyrdtReadingModule.h"

#include <memory>

#include "engine/transfer/VuriTransferIOManagedContext.h"
#include "engine/transfer/ZyrdtManager.h"
#include "sefo/_std/log.h"
#include "sefo/_std/pmemcpy.h"

namespace _zyr::driver::transfer {

ZyrdtFileReader::Options readerOptionsOf(const ZyrdtManager& manager, std::function<bool()> aborting) {
    auto budget = std::make_shared<VuriTransferIOManagedContext>();
    budget->setBandwidthManagement(manager.getRateLimitationRead());
    ZyrdtFileReader::Options options;
    options.fileLock = manager.useFileLock();
    options.lockRetries = manager.getFileLockRetries();
    options.retryInterval = manager.getFileLockRetryInterval();
    options.async = manager.getFileIOExtensionAsyncLinux();
    options.maxEvents = manager.getFileIOExtensionAsyncMaxEvents();
    options.budget = std::move(budget);
    options.noApplicationIO = manager.isNoApplicationIO();
    options.aborting = std::move(aborting);
    options.stopped = [&manager](std::chrono::steady_clock::duration limit) {
        return manager.waitForStop(limit, false);
    };
    return options;
}

void joinMemoryCopyPool(const ZyrdtManager& manager, const char* tag) {
    // A pool that cannot be had leaves the copies plain.
    _mt_setup(static_cast<int32_t>(manager.getMtMemcpyNumThreads()), manager.getMtMemcpyWaitType(),
              manager.getMtMemcpyExpirationInNsec(), 1);
    _SEFOLogDebug(tag, 0, __LINE__, "setup mt_memcpy configured (%lu, waitType %d, expirationInNsec %lu).",
                  static_cast<unsigned long>(manager.getMtMemcpyNumThreads()), manager.getMtMemcpyWaitType(),
                  static_cast<unsigned long>(manager.getMtMemcpyExpirationInNsec()));
}

}  // namespace _zyr::driver::transfer
