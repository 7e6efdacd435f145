#pragma once
// The engine's file-filter question about one entry of a transfer, as the
// engine client hands it to the transfer's progress object. Its twelve
// values travel together from the event to the session operation, in the
// order the engine sends them; grouped, a call site names each one instead
// of passing a row of sizes and flags by position.
#include <cstdint>
#include <string>

#include "client/engine-client/remote-fs/KobZyrRemoteFile.h"

namespace fs {

struct KobZyrFileConfirmation {
    // The engine's value for the question, passed on unchanged.
    uint32_t code = 0;
    std::string sourcePath;
    bool sourceIsFolder = false;
    int64_t sourceSize = 0;
    KobZyrDateTime sourceTime;
    bool destinationExists = false;
    std::string destinationPath;
    bool destinationIsFolder = false;
    int64_t destinationSize = 0;
    KobZyrDateTime destinationTime;
    // Empty for every question the engine asks.
    std::string text;
    bool upload = false;
};

}  // namespace fs
