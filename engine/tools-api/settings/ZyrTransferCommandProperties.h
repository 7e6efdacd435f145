#pragma once

#include "engine/tools-api/_prop/ZyrTransferPublicAccessors.h"
#include "engine/tools-api/settings/ZyrCommandProperties.h"

namespace zyr::command {

// The options of a transfer run as a one-shot command with a session of
// its own: an upload when the sources are local and the destination
// remote, a download the other way round, and a local copy when both sides
// are local. Every accessor is the store's, which checks the coded values.
class ZyrTransferCommandProperties
    : public ZyrCommandPropertiesOn<ZyrTransferCommandProperties, _prop::ZyrTransferProperties> {
public:
    static constexpr const char* CLAZZ_ = "zyr::command::ZyrTransferCommandProperties";

    static bool isLocal(const std::string& host) { return _prop::ZyrTransferProperties::isLocal(host); }
    // 0 for "none", 1 for "native", 2 for "standard", compared without
    // regard to case; any other name is SefoIllegalArgumentException.
    static int32_t toFileIOExtensionPreAllocation(const std::string& name);

    ZYR_TRANSFER_PUBLIC_ACCESSORS
    void setResuming(bool resuming, const std::string& infoPath, bool integrityCheckOnResume) {
        _store.setResuming(resuming, infoPath, integrityCheckOnResume);
    }
    bool isUseProperCopyAndSync() const { return _store.isUseProperCopyAndSync(); }
    void setUseProperCopyAndSync(bool value) { _store.setUseProperCopyAndSync(value); }
    int64_t getRateLimitationRead() const { return _getRateLimitationRead(); }
    void setRateLimitationRead(int64_t value) { _setRateLimitationRead(value); }
    int64_t getRateLimitationWrite() const { return _getRateLimitationWrite(); }
    void setRateLimitationWrite(int64_t value) { _setRateLimitationWrite(value); }
};

}  // namespace zyr::command
