#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/operations/halves/VuriOwningSideOutput.h"
#include "engine/operations/rename-link/VuriRenameLinkKind.h"

namespace _zyr::driver::renamelink::initiator {

// What the owning side of a rename or link writes: the operation's options,
// destination and sources to the callback script's parameter file, one
// result record per file ("%s %04X FM %08X %s", link "FL") to the callback
// script's output file and to the output log, and, on a server with a
// file-operation log, time-stamped lines of each file renamed or linked in
// place of the output-log record. Every path has its control characters
// escaped, so a peer's name can neither forge a line nor reach a terminal.
class ZyrdiRenameLinkOutput : public VuriOwningSideOutput {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::initiator::ZyrdiRenameLinkOutput";

    explicit ZyrdiRenameLinkOutput(VuriRenameLinkKind kind) : VuriOwningSideOutput(CLAZZ_), _kind(kind) {}

    // "OPT name yes|no" for each option of the operation, then the two
    // destination forms.
    void parameters(const std::function<bool(uint32_t)>& hasOption, bool destinationAsDirectory) const;
    void destination(const std::string& path) const;
    void source(uint32_t index, const std::string& path) const;
    // A file renamed or linked, as it happens: its time-stamped line in the
    // file-operation log, so the log tells what was done on this server
    // even when the requesting side never acknowledges it.
    void fileDone(const std::string& from, const std::string& to, bool symbolic) const;
    // A file that ended well: its completion line in the file-operation
    // log when it was renamed or linked, else (without that log) its
    // record.
    void fileCompleted(uint32_t sequence, const std::string& path, bool done, const std::string& from,
                       const std::string& to, bool symbolic) const;
    // A file refused or failed: its record, always.
    void fileEnded(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path) const;

    std::string record(const std::string& status, uint16_t reason, uint32_t sequence, const std::string& path) const;

private:
    const VuriRenameLinkKind _kind;
};

}  // namespace _zyr::driver::renamelink::initiator
