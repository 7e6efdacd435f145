#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/files/VuriOperationFile.h"

namespace _zyr::driver::mkd {

// One directory of a make-directory, as both sides know it under its
// sequence: the path it came from, the text the requesting side wrote,
// and what became of it.
class VuriMakeDirectoryDirectory : public VuriOperationFile {
public:
    VuriMakeDirectoryDirectory(uint32_t sequence, uint32_t sourceIndex, std::string specifier)
        : _sequence(sequence), _sourceIndex(sourceIndex), _specifier(std::move(specifier)) {}

    uint32_t getSequence() const { return _sequence; }
    uint32_t getSourceIndex() const { return _sourceIndex; }
    const std::string& getSpecifier() const { return _specifier; }

    bool created = false;
    bool parentCreated = false;
    bool alreadyExists = false;
    // Owning side: the path resolved against the home and working
    // directories.
    std::string path;

private:
    const uint32_t _sequence;
    const uint32_t _sourceIndex;
    const std::string _specifier;
};

}  // namespace _zyr::driver::mkd
