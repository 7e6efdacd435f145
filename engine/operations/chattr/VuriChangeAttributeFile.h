#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "engine/operations/files/VuriOperationFile.h"

namespace _zyr::driver::chattr {

// One file of a change-attributes, as both sides know it under its
// sequence: the path it came from, the text the requesting side wrote, and
// whether the owning side changed it.
class VuriChangeAttributeFile : public VuriOperationFile {
public:
    VuriChangeAttributeFile(uint32_t sequence, uint32_t sourceIndex, std::string specifier)
        : _sequence(sequence), _sourceIndex(sourceIndex), _specifier(std::move(specifier)) {}

    uint32_t getSequence() const { return _sequence; }
    uint32_t getSourceIndex() const { return _sourceIndex; }
    const std::string& getSpecifier() const { return _specifier; }
    void setModified(bool on) { _modified = on; }
    bool isModified() const { return _modified; }

    // Owning side: the path resolved against the home and working
    // directories; for a match of a pattern the device and inode of the
    // directory listed, which the file's directory must still be; a reason
    // found before any change: the file is then only reported.
    std::string path;
    bool listed = false;
    dev_t listedDevice = 0;
    ino_t listedInode = 0;
    uint16_t abortReason = 0;

private:
    const uint32_t _sequence;
    const uint32_t _sourceIndex;
    const std::string _specifier;
    bool _modified = false;
};

}  // namespace _zyr::driver::chattr
