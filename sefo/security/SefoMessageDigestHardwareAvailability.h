#pragma once

namespace sefo::security {

// Which processor instructions for hash computation are present. A plain
// record: all flags false when default-constructed.
class SefoMessageDigestHardwareAvailability {
public:
    SefoMessageDigestHardwareAvailability() = default;
    SefoMessageDigestHardwareAvailability(bool intelSHA, bool armSHA1, bool armSHA2, bool powerPCSHA256,
                                          bool powerPCSHA512);
    SefoMessageDigestHardwareAvailability(const SefoMessageDigestHardwareAvailability& other);
    SefoMessageDigestHardwareAvailability& operator=(const SefoMessageDigestHardwareAvailability& other);
    virtual ~SefoMessageDigestHardwareAvailability();

    // Copies all five flags from another record.
    void update(const SefoMessageDigestHardwareAvailability& other);

    bool hasIntel_SHA() const { return _intelSHA; }
    bool hasARM_SHA1() const { return _armSHA1; }
    bool hasARM_SHA2() const { return _armSHA2; }
    bool hasPowerPC_SHA256() const { return _powerPCSHA256; }
    bool hasPowerPC_SHA512() const { return _powerPCSHA512; }

protected:
    void _copyInDeep(const SefoMessageDigestHardwareAvailability& other);
    void _destruct();

private:
    bool _intelSHA = false;
    bool _armSHA1 = false;
    bool _armSHA2 = false;
    bool _powerPCSHA256 = false;
    bool _powerPCSHA512 = false;
};

}  // namespace sefo::security
