#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/operations/rename-link/VuriRenameLinkKind.h"

struct SEFOLogHandler;

namespace _zyr::driver::renamelink::initiator {

// What the owning side of a rename or link writes: the operation's options,
// destination and sources to the callback script's parameter file, one
// result record per file ("%s %04X FM %08X %s", link "FL") to the callback
// script's output file and to the output log, and, on a server with a
// file-operation log, time-stamped lines of each file renamed or linked in
// place of the output-log record. Every path has its control characters
// escaped, so a peer's name can neither forge a line nor reach a terminal.
class ZyrdiRenameLinkOutput {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::initiator::ZyrdiRenameLinkOutput";

    explicit ZyrdiRenameLinkOutput(VuriRenameLinkKind kind) : _kind(kind) {}
    virtual ~ZyrdiRenameLinkOutput() = default;

    // Once, before any line; the handlers stay their owners'. A null output
    // handler is the process's default output. With a file-operation log a
    // given output handler is refused (SefoIllegalArgumentException).
    void setup(uint32_t numberOfSources, SEFOLogHandler* output, SEFOLogHandler* callbackParameter,
               SEFOLogHandler* callbackResult, const std::string& remotePeer, const std::string& user);

    // "OPT name yes|no" for each option of the operation, then the two
    // destination forms.
    void parameters(const std::function<bool(uint32_t)>& hasOption, bool destinationAsDirectory) const;
    void destination(const std::string& path) const;
    void source(uint32_t index, const std::string& path) const;
    // A file that ended well: the file-operation lines when it was renamed
    // or linked, else (without that log) its record.
    void fileCompleted(uint32_t sequence, const std::string& path, bool done, const std::string& from,
                       const std::string& to, bool symbolic) const;
    // A file refused or failed: its record, always.
    void fileEnded(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path) const;

    std::string record(const std::string& status, uint16_t reason, uint32_t sequence, const std::string& path) const;

protected:
    // The server's file-operation log, when the process has one.
    virtual SEFOLogHandler* _fetchFileOperationLog() const;

private:
    void _write(SEFOLogHandler* handler, const std::string& line) const;
    void _writeFileOperation(const std::string& text) const;

    const VuriRenameLinkKind _kind;
    uint32_t _numberOfSources = 0;
    SEFOLogHandler* _output = nullptr;
    SEFOLogHandler* _parameter = nullptr;
    SEFOLogHandler* _result = nullptr;
    SEFOLogHandler* _fileOperation = nullptr;
    std::string _remotePeer;
    std::string _user;
};

}  // namespace _zyr::driver::renamelink::initiator
