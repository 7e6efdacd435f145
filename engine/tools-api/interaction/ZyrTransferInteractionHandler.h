#pragma once

#include <time.h>

#include <cstdint>
#include <string>

namespace zyr::interaction {

// Answers a transfer's questions: whether to overwrite an existing
// destination file, and whether to transfer a file at all. Each is asked
// only while its switch answers true. The information words carry bit 0
// (the entry exists), 24 (a regular file), 25 (a directory) and 26 (a
// symbolic link handled as a link); the destination's size and time mean
// something only when it exists.
class ZyrTransferInteractionHandler {
public:
    virtual ~ZyrTransferInteractionHandler() = default;

    virtual bool isOverwriteConfirmationEnabled() = 0;
    // Setting toAll makes the answer hold for every later question of the
    // same transfer half.
    virtual bool onOverwriteRequested(const std::string& path, const std::string& sourcePath, int64_t sourceSize,
                                      const struct tm& sourceModified, const std::string& destinationPath,
                                      int64_t destinationSize, const struct tm& destinationModified, bool& toAll) = 0;
    virtual bool isFileFilterEnabled() = 0;
    virtual bool onFileRequested(uint32_t sourceInfo, uint32_t sourceIndex, const std::string& sourcePath,
                                 int64_t sourceSize, const struct tm& sourceModified, uint32_t destinationInfo,
                                 const std::string& destinationPath, int64_t destinationSize,
                                 const struct tm& destinationModified) = 0;
};

// The sending side's questions.
class ZyrTransferInitiatorInteractionHandler : public ZyrTransferInteractionHandler {};
// The receiving side's questions.
class ZyrTransferResponderInteractionHandler : public ZyrTransferInteractionHandler {};

}  // namespace zyr::interaction
