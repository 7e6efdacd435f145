#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/halves/VuriOwningSideOutput.h"

namespace _zyr::driver::mkd::initiator {

// What the owning side of a make-directory writes: the paths ("DIR %s", or
// "DIR%u %s" for two or more) and the parents switch ("OPT parents
// yes|no") to the callback script's parameter file, one result record per
// directory ("%s %04X DC %08X %s") to the callback script's output file
// and to the output log, and, on a server with a file-operation log,
// time-stamped lines of each directory created in place of the output-log
// record. Every path has its control characters escaped, so a peer's name
// can neither forge a line nor reach a terminal.
class ZyrdiMakeDirectoryOutput : public VuriOwningSideOutput {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::mkd::initiator::ZyrdiMakeDirectoryOutput";

    ZyrdiMakeDirectoryOutput() : VuriOwningSideOutput(CLAZZ_) {}

    void parameters(bool parents) const;
    void directory(uint32_t index, const std::string& path) const;
    // A directory made, as it happens: its time-stamped line in the
    // file-operation log, so the log tells what was done on this server
    // even when the requesting side never acknowledges it.
    void directoryCreated(const std::string& path) const;
    // A directory that ended: its record, to the output log unless it
    // completed on a server with a file-operation log, which then takes
    // the lines of a directory made.
    void directoryEnded(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& specifier,
                        const std::string& path, bool completed, bool created) const;

    static std::string record(const std::string& status, uint16_t reason, uint32_t sequence, const std::string& path);
};

}  // namespace _zyr::driver::mkd::initiator
