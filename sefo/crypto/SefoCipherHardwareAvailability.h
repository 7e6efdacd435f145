/*
 * Carries a set of processor flags as a plain value: built once from detected or default values,
 * read through the getters, and replaced as a whole through update.
 */
#pragma once

namespace sefo::crypto {

// Which processor features the cipher library can use.
class SefoCipherHardwareAvailability {
public:
    SefoCipherHardwareAvailability() noexcept = default;
    // The eight parameters share one type, so two swapped arguments compile without complaint;
    // keep callers in this order.
    SefoCipherHardwareAvailability(bool isOnIntel, bool isOnARM, bool hasIntel_AES_NI, bool hasARM_AES,
                                   bool hasARM_SHA1, bool hasARM_SHA2, bool hasARM_SHA3, bool hasARM_SHA512) noexcept;
    SefoCipherHardwareAvailability(const SefoCipherHardwareAvailability& other) noexcept = default;
    SefoCipherHardwareAvailability& operator=(const SefoCipherHardwareAvailability& other) noexcept = default;
    virtual ~SefoCipherHardwareAvailability() = default;

    // Overwrites every flag rather than merging, so a feature absent in other is cleared here.
    // From an object of a derived class only these base flags are taken.
    void update(const SefoCipherHardwareAvailability& other) noexcept { *this = other; }

    bool isOnIntel() const noexcept { return _isOnIntel; }
    bool isOnARM() const noexcept { return _isOnARM; }
    bool hasIntel_AES_NI() const noexcept { return _hasIntel_AES_NI; }
    bool hasARM_AES() const noexcept { return _hasARM_AES; }
    bool hasARM_SHA1() const noexcept { return _hasARM_SHA1; }
    bool hasARM_SHA2() const noexcept { return _hasARM_SHA2; }
    bool hasARM_SHA3() const noexcept { return _hasARM_SHA3; }
    bool hasARM_SHA512() const noexcept { return _hasARM_SHA512; }

private:
    bool _isOnIntel = false;
    bool _isOnARM = false;
    bool _hasIntel_AES_NI = false;
    bool _hasARM_AES = false;
    bool _hasARM_SHA1 = false;
    bool _hasARM_SHA2 = false;
    bool _hasARM_SHA3 = false;
    bool _hasARM_SHA512 = false;
};

}  // namespace sefo::crypto
