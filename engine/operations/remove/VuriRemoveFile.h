#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/operations/files/VuriOperationFile.h"

namespace _zyr::driver::remove {

// What both sides know of one entry of a remove under its sequence: the
// target path it came from, its path as reported (the target as named, or
// "./..." below a walked directory) and what the owning side found.
struct VuriRemoveFileFacts {
    uint32_t sequence = 0;
    uint32_t targetIndex = 0;
    std::string specifier;
    bool deleteAsDirectory = false;
    bool pathSpecifier = false;
    bool relativeSpecifier = false;
    bool requireInteractivePermission = false;
    bool writeProtected = false;
    bool directoryEnter = false;
    bool directoryExit = false;
};

// Owning side: a directory the finder went through, known by its device
// and inode as the finder opened it, and the directory it was reached from.
// Without that parent it was opened by its path beneath the document root
// (the directory of a named path); with one, it is reached again by its
// name from the parent without following a link, so what is removed lies
// in the directories the finder walked, or is not removed at all.
struct VuriRemoveDirectory {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    std::shared_ptr<const VuriRemoveDirectory> parent;
};

class VuriRemoveFile : public VuriOperationFile {
public:
    explicit VuriRemoveFile(VuriRemoveFileFacts facts) : _facts(std::move(facts)) {}

    const VuriRemoveFileFacts& facts() const { return _facts; }
    VuriRemoveFileFacts& facts() { return _facts; }
    uint32_t getSequence() const { return _facts.sequence; }
    uint32_t getTargetIndex() const { return _facts.targetIndex; }
    const std::string& getSpecifier() const { return _facts.specifier; }

    // Set once acted on.
    bool deleted = false;
    bool parentDeleted = false;

    // Owning side: the entry's absolute path, the directory the walk began
    // at (nothing above it is ever removed), the emptied ancestors to try
    // after it (nearest first, up to that directory), whether its own
    // parent may go with it, and a reason found before asking: the entry is
    // then only reported.
    std::string path;
    std::string top;
    std::vector<std::string> parentsToRemove;
    // The directory the entry lies in, and the chain up to the directory
    // of the named path; null in a measuring run.
    std::shared_ptr<const VuriRemoveDirectory> directory;
    // The last entry the walk found in its directory: only its removal can
    // leave the directory empty, the entries going in the order found.
    bool lastInDirectory = false;
    bool noRecursiveRemove = false;
    uint16_t abortReason = 0;

    // Requesting side: the user refused the entry.
    bool notPermitted = false;

private:
    VuriRemoveFileFacts _facts;
};

}  // namespace _zyr::driver::remove
