#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/files/VuriOperationFile.h"

namespace _zyr::driver::renamelink {

// One file of a rename or link, as both sides know it under its sequence:
// the source that produced it, its path as the requesting side wrote it,
// what the owning side found (a directory, a target that exists, whether
// the destination is a directory it goes into) and, once acted on, whether
// it was done and from where to where.
struct VuriRenameLinkFileFacts {
    uint32_t sequence = 0;
    uint32_t sourceIndex = 0;
    std::string specifier;
    bool asDirectory = false;
    bool destinationAsDirectory = false;
    bool requireInteractivePermission = false;
    bool targetExists = false;
};

class VuriRenameLinkFile : public VuriOperationFile {
public:
    explicit VuriRenameLinkFile(VuriRenameLinkFileFacts facts) : _facts(std::move(facts)) {}

    const VuriRenameLinkFileFacts& facts() const { return _facts; }
    VuriRenameLinkFileFacts& facts() { return _facts; }
    uint32_t getSequence() const { return _facts.sequence; }
    uint32_t getSourceIndex() const { return _facts.sourceIndex; }
    const std::string& getSpecifier() const { return _facts.specifier; }

    // Owning side: the source resolved on this side and where it goes.
    std::string sourcePath;
    std::string targetPath;
    // A reason found before asking (outside the roots, an existing
    // directory): the file is only reported.
    uint16_t abortReason = 0;
    // Set once acted on.
    bool done = false;
    bool symbolic = false;
    // Requesting side: the user refused the file.
    bool notPermitted = false;

private:
    VuriRenameLinkFileFacts _facts;
};

}  // namespace _zyr::driver::renamelink
