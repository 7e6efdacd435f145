#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/halves/VuriOwningSideOutput.h"

namespace _zyr::driver::chattr::initiator {

// What the owning side of a change-attributes writes: its six switches
// ("OPT no_dereference yes|no" and so on) to the callback script's
// parameter file, one result record per file ("%s %04X CA %08X %s") to the
// callback script's output file and to the output log, and, on a server
// with a file-operation log, time-stamped lines of each file changed in
// place of the output-log record.
class ZyrdiChangeAttributeOutput : public VuriOwningSideOutput {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::chattr::initiator::ZyrdiChangeAttributeOutputListenerImpl";

    ZyrdiChangeAttributeOutput() : VuriOwningSideOutput(CLAZZ_) {}

    // In the order no_dereference, ignore_link, recursive,
    // follow_cmd_link_dir, follow_all, no_follow.
    void parameters(const bool (&switches)[6]) const;
    // A file that ended: its record, to the output log unless it completed
    // on a server with a file-operation log, which then takes the lines of
    // a file changed.
    void fileEnded(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& specifier,
                   const std::string& path, bool completed, bool modified) const;
};

}  // namespace _zyr::driver::chattr::initiator
