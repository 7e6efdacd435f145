#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"

namespace _zyr::_pi::terminal {

class ZyrTerminalProxyOperationContext;
class ZyrTerminalProxySender;

// A transfer's recording file, "transfer." + process id + "." + terminal
// id + "." + operation id + ".out" in the base directory: one result record
// a line, each written whole with one unbuffered write (a long path's
// line too, which the log's cap would cut with its line break). An earlier file of the same name is replaced (a link of that
// name is removed, never followed); the file is created anew with mode
// 0640. The client is told its path (0x14040000). Without the file the
// records are dropped and the transfer goes on.
//
// A file's in-transfer line ("ST") is written when the file is still under
// way, so that a run that is killed leaves it recorded; the file's later
// record is written over that line, which it equals but for the status and
// the reason. Each file is thus named once, and the resume, which takes a
// path's first record, reads its latest state.
class ZyrTerminalProxyTransferRecording {
public:
    ~ZyrTerminalProxyTransferRecording();

    // side is "initiator" or "responder" in the trace lines.
    void init(const char* tag, const char* side, uint16_t termId, uint16_t opId, ZyrTerminalProxySender* sender,
              ZyrTerminalProxyOperationContext* stream, const std::string& baseDir);
    const std::string& getPath() const { return _path; }
    uint32_t getNumberOfSources() const { return _sources; }
    void setNumberOfSources(uint32_t count) { _sources = count; }
    bool hasSeveralSources() const { return _sources >= 2; }

    void record(const char* format, ...) ZYRTP_TRACE_PRINTF(2, 3);
    // A name or path as the recording and the trace lines write it: its
    // control characters escaped as the engine's own result records escape
    // them, so that a name holding a line break stays on its record's line
    // and a resume reads it back whole.
    static std::string safe(const std::string& text);
    // The records every transfer writes for a file.
    void fileResult(const char* event, uint32_t sourceIndex, uint32_t sequence, const std::string& result,
                    uint16_t reason, const std::string& path);
    void fileEnded(const char* event, uint32_t sourceIndex, uint32_t sequence, const std::string& result,
                   const std::string& path);

    const char* tag() const { return _tag; }
    uint16_t termId() const { return _termId; }
    uint16_t opId() const { return _opId; }

private:
    using FileKey = std::pair<uint32_t, uint32_t>;  // source index, sequence
    // Appends the line, or writes it over the file's in-transfer line.
    void _fileLine(const FileKey& file, const char* line, size_t count, bool inTransfer);
    // The offset the line was written at, or -1.
    off_t _append(const char* line, size_t count);

    const char* _tag = "";
    const char* _side = "";
    uint16_t _termId = 0;
    uint16_t _opId = 0;
    uint32_t _sources = 0;
    std::string _path;
    int _fd = -1;
    std::mutex _mutex;
    off_t _end = 0;
    std::map<FileKey, std::pair<off_t, size_t>> _inTransfer;  // offset and length of each file's line
};

}  // namespace _zyr::_pi::terminal
