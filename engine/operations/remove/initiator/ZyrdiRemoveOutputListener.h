#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/halves/VuriOwningSideOutput.h"

namespace _zyr::driver::remove {
class VuriRemoveFile;
}

namespace _zyr::driver::remove::initiator {

// What the owning side of a remove reports for its text lines: each
// target, the switches, each entry removed and each entry that ended.
class ZyrdiRemoveOutputListener {
public:
    virtual ~ZyrdiRemoveOutputListener() = default;

    virtual void onFileDetermined(uint32_t targetIndex, const std::string& path) = 0;
    virtual void onParametersDetermined(bool force, bool recursive, bool deleteEmptyDirectory, bool promptEvery,
                                        bool promptOnce) = 0;
    virtual void onFileDeleted(const VuriRemoveFile& file) = 0;
    // status is "OK" or "NG"; completed tells an entry the requesting side
    // acknowledged from one rejected or failed.
    virtual void onFileEnded(const VuriRemoveFile& file, const std::string& status, uint16_t reason,
                             bool completed) = 0;
};

// The owning side's own output listener: the targets ("TARGET %s", or
// "TARGET%u %s" for two or more) and five switches ("OPT force yes|no" and
// so on) to the callback script's parameter file; one result line per
// entry that is neither entered nor left ("%s %04X FR %08X %s", the target
// after "TARGET" with two or more) to the callback script's output file
// and to the output log; on a server with a file-operation log,
// time-stamped lines of each entry removed ("FileDeleted[FR]" as it goes,
// "FR" once acknowledged) in place of the output-log line of an
// acknowledged entry. Every path has its control characters escaped.
class ZyrdiRemoveOutputListenerImpl : public ZyrdiRemoveOutputListener, public VuriOwningSideOutput {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::remove::initiator::ZyrdiRemoveOutputListenerImpl";

    ZyrdiRemoveOutputListenerImpl() : VuriOwningSideOutput(CLAZZ_) {}

    void onFileDetermined(uint32_t targetIndex, const std::string& path) override;
    void onParametersDetermined(bool force, bool recursive, bool deleteEmptyDirectory, bool promptEvery,
                                bool promptOnce) override;
    void onFileDeleted(const VuriRemoveFile& file) override;
    void onFileEnded(const VuriRemoveFile& file, const std::string& status, uint16_t reason, bool completed) override;
};

}  // namespace _zyr::driver::remove::initiator
