#pragma once

#include <cstdint>
#include <vector>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"

namespace _zyr::proto {

// The bytes by which a secondary channel names its session. The accepting
// side generates one (128 random bytes) when it offers secondary channels
// and keeps it registered while it lives; a peer's bytes are rebuilt into
// an identifier to find the session. Identifiers are ordered as unsigned
// big numbers: the shorter one counts as padded with leading zero bytes.
class ZyrpSessionIdentifier : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    static constexpr uint16_t GENERATED_LENGTH_ = 128;

    // A copy of the bytes, owned by the caller; SefoStdException when
    // memory runs out.
    static ZyrpSessionIdentifier* createInstance(uint16_t length, const void* bytes);
    // A fresh random identifier, registered; the caller gives it back
    // through unregisterUniqueIdentifier.
    static ZyrpSessionIdentifier* generateUniqueIdentifier();
    // Drops it from the registry when it is there and deletes it; null is
    // ignored.
    static void unregisterUniqueIdentifier(ZyrpSessionIdentifier* identifier);
    // Whether the object is registered (alive as a generated identifier).
    static bool isRegistered(const ZyrpSessionIdentifier* identifier);

    ZyrpSessionIdentifier(uint16_t length, const void* bytes);
    ~ZyrpSessionIdentifier() override;
    ZyrpSessionIdentifier(const ZyrpSessionIdentifier&) = delete;
    ZyrpSessionIdentifier& operator=(const ZyrpSessionIdentifier&) = delete;

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

    uint16_t getEncodedLength() const noexcept { return static_cast<uint16_t>(_bytes.size()); }
    const uint8_t* getEncodedPtr() const noexcept { return _bytes.data(); }
    // Copies the bytes; SefoInsufficientBufferException with the length when
    // capacity is smaller.
    void queryEncoded(void* buffer, uint16_t& capacity) const;

    bool operator<(const ZyrpSessionIdentifier& other) const { return _lessThan(other); }
    bool _lessThan(const ZyrpSessionIdentifier& other) const;
    // False for null.
    bool lessThan(const ZyrpSessionIdentifier* other) const noexcept;
    // Byte by byte as unsigned values; SefoNullPointerException for null.
    static bool _lessThan(const uint8_t* a, const uint8_t* b, uint16_t length);

private:
    void _load(uint16_t length, const void* bytes);

    std::vector<uint8_t> _bytes;
};

}  // namespace _zyr::proto
