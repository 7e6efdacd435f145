#pragma once

#include <cstdint>
#include <string>

namespace _zyr::proto {

// The umasks of an authenticated user: the process umask and the extra
// umasks for new files and new directories, each present or not. A new
// object has none.
class ZyrpPrivilegeSeparationUmask {
public:
    ZyrpPrivilegeSeparationUmask() noexcept = default;
    ZyrpPrivilegeSeparationUmask(const ZyrpPrivilegeSeparationUmask&) noexcept = default;
    ZyrpPrivilegeSeparationUmask& operator=(const ZyrpPrivilegeSeparationUmask&) noexcept = default;
    virtual ~ZyrpPrivilegeSeparationUmask() = default;

    bool isAvailable() const noexcept { return _hasUmask; }
    bool hasUmask() const noexcept { return _hasUmask; }
    // SefoIllegalStateException when absent.
    uint16_t getUmask() const;
    bool hasFileUmask() const noexcept { return _hasFileUmask; }
    uint16_t getFileUmask() const;
    bool hasDirectoryUmask() const noexcept { return _hasDirectoryUmask; }
    uint16_t getDirectoryUmask() const;
    bool isStandard() const noexcept { return !_hasFileUmask && !_hasDirectoryUmask; }

    // Sets the process umask and drops both extras.
    void load(uint16_t umask) noexcept;
    void setFileUmask(uint16_t umask) noexcept;
    void setDirectoryUmask(uint16_t umask) noexcept;

    // "ps_umask[1:0022, f=0:0000, d=0:0000]".
    std::string toString() const;

private:
    bool _hasUmask = false;
    uint16_t _umask = 0;
    bool _hasFileUmask = false;
    uint16_t _fileUmask = 0;
    bool _hasDirectoryUmask = false;
    uint16_t _directoryUmask = 0;
};

}  // namespace _zyr::proto
