// The reading options both sides' readers are made with, from the side's
// option snapshot.
#include "engine/transfer/ZyrdtManager.h"
#include "engine/transfer/ZyrdtProperties.h"

namespace _zyr::driver::transfer {

// Nothing is cached here: this and the getters below go through the pure virtual
// _transferProperties() on every call. The base constructor and destructor must therefore not call
// them, as the side's override is out of reach there.
bool ZyrdtManager::getFileIOExtensionDirect() const {
    return _transferProperties().getFileIOExtensionDirect();
}

bool ZyrdtManager::getFileIOExtensionAsyncLinux() const {
    return _transferProperties().getFileIOExtensionAsyncLinux();
}

int32_t ZyrdtManager::getFileIOExtensionAsyncMaxEvents() const {
    return _transferProperties().getFileIOExtensionAsyncMaxEvents();
}

int64_t ZyrdtManager::getRateLimitationRead() const {
    return _transferProperties().getRateLimitationRead();
}

bool ZyrdtManager::isNoApplicationIO() const {
    return _transferProperties().isNoApplicationIO();
}

uint32_t ZyrdtManager::getMtMemcpyNumThreads() const {
    return _transferProperties().getMtMemcpyNumThreads();
}

int32_t ZyrdtManager::getMtMemcpyWaitType() const {
    return _transferProperties().getMtMemcpyWaitType();
}

uint32_t ZyrdtManager::getMtMemcpyExpirationInNsec() const {
    return _transferProperties().getMtMemcpyExpirationInNsec();
}

// With the dynamic switch on and a threshold of 1048576, a file of 1048576 bytes qualifies and one
// of 1048575 does not; with it off, even size 0 qualifies. The answer rests on options alone;
// canPerformAlignmentFileIO tells whether a unit exists.
bool ZyrdtManager::usesLocalFileIOAlignment(int64_t size) const {
    const ZyrdtProperties& p = _transferProperties();
    return p.getFileIOExtensionDirect() && p.getFileIOExtensionWorksOnLocal() &&
           (!p.getFileIOExtensionWorksInDynamic() || size >= p.getFileIOExtensionAlignmentIOThreshold());
}

}  // namespace _zyr::driver::transfer
