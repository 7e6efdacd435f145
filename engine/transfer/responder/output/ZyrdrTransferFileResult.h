#pragma once

#include <cstdint>
#include <string>

namespace _zyr::driver::transfer::responder {

// What the data-chunk writer remembers of one directory it entered while
// empty directories are left out: the directory's specifier and whether it
// was made on entry (reason 0) or was there already (0x2C0E).
class ZyrdrTransferFileResult {
public:
    ZyrdrTransferFileResult() = default;
    ZyrdrTransferFileResult(std::string specifier, uint16_t reason)
        : _specifier(std::move(specifier)), _reason(reason) {}
    ZyrdrTransferFileResult(const ZyrdrTransferFileResult&) = default;
    ZyrdrTransferFileResult& operator=(const ZyrdrTransferFileResult&) = default;
    virtual ~ZyrdrTransferFileResult();

    const std::string& getSpecifier() const { return _specifier; }
    uint16_t getReason() const { return _reason; }
    // Byte for byte, letter case included.
    bool matches(const std::string& specifier) const { return _specifier == specifier; }

private:
    std::string _specifier;
    uint16_t _reason = 0;
};

}  // namespace _zyr::driver::transfer::responder
