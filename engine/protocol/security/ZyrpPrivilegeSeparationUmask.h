#pragma once

#include <cstdint>
#include <string>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"

namespace _zyr::proto::security {

// The umasks under which an authenticated user's files are made: the process
// umask and, optionally, extra bits removed from every new file and every
// new directory. Each value has its own presence flag.
class ZyrpPrivilegeSeparationUmask : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    ZyrpPrivilegeSeparationUmask() = default;
    explicit ZyrpPrivilegeSeparationUmask(uint16_t umask) { load(umask); }
    // The common bits become the umask, the rest the extras of each kind.
    ZyrpPrivilegeSeparationUmask(uint16_t fileUmask, uint16_t directoryUmask) { load(fileUmask, directoryUmask); }
    ZyrpPrivilegeSeparationUmask(const ZyrpPrivilegeSeparationUmask&) = default;
    ZyrpPrivilegeSeparationUmask& operator=(const ZyrpPrivilegeSeparationUmask&) = default;
    ~ZyrpPrivilegeSeparationUmask() override = default;

    // Sets the process umask and drops both extras.
    void load(uint16_t umask);
    void load(uint16_t fileUmask, uint16_t directoryUmask);
    // Each sets one extra, leaving the rest as it is.
    void setFileUmask(uint16_t umask);
    void setDirectoryUmask(uint16_t umask);
    void clear();

    bool isAvailable() const { return _hasUmask; }
    bool hasUmask() const { return _hasUmask; }
    bool hasFileUmask() const { return _hasFileUmask; }
    bool hasDirectoryUmask() const { return _hasDirectoryUmask; }
    bool isStandard() const { return !_hasFileUmask && !_hasDirectoryUmask; }
    // SefoIllegalStateException when the value asked for is not set.
    uint16_t getUmask() const;
    uint16_t getFileUmask() const;
    uint16_t getDirectoryUmask() const;

    // "ps_umask[1:0022, f=0:0000, d=0:0000]".
    std::string toString() const;

    // Refused with ZyrInterProcessException.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

private:
    bool _hasUmask = false;
    uint16_t _umask = 0;
    bool _hasFileUmask = false;
    uint16_t _fileUmask = 0;
    bool _hasDirectoryUmask = false;
    uint16_t _directoryUmask = 0;
};

}  // namespace _zyr::proto::security
