#pragma once

#include <cstdint>
#include <string>

struct SEFOLogHandler;

namespace _zyr::proto {
class ZyrpSessionOperationHandler;
}
namespace _zyr::driver::_session {
class VuriSessionDriver;
}

namespace _zyr::driver {

// Where the owning side of a file operation writes: the callback script's
// parameter and output files, the output log and, on a server, the
// process's file-operation log, whose lines begin with the time, the peer
// and the login user. Every name a peer gave has its control characters
// escaped before it is written, so that it can neither forge a line nor
// reach a terminal. The operation writes its own lines.
class VuriOwningSideOutput {
public:
    virtual ~VuriOwningSideOutput() = default;

    // Once, before any line; the handlers stay their owners'. A null output
    // handler is the process's default output. With a file-operation log a
    // given output handler is refused (SefoIllegalArgumentException).
    void setup(uint32_t numberOfPaths, SEFOLogHandler* output, SEFOLogHandler* callbackParameter,
               SEFOLogHandler* callbackResult, const std::string& remotePeer, const std::string& user);
    // The same with the peer and the login user the session driver tells
    // and the callback script's handlers of the operation's handler.
    void setupFor(const _session::VuriSessionDriver& driver, uint32_t numberOfPaths, SEFOLogHandler* output,
                  const _zyr::proto::ZyrpSessionOperationHandler& handler);

protected:
    explicit VuriOwningSideOutput(const char* clazz) : _clazz(clazz) {}

    // The server's file-operation log, when the process has one.
    virtual SEFOLogHandler* _fetchFileOperationLog() const;
    void _write(SEFOLogHandler* handler, const std::string& line) const;
    // A path of the callback script's parameter file: "HEAD PATH", or
    // "HEADINDEX PATH" for two or more paths.
    void _writeParameterPath(const char* head, uint32_t index, const std::string& path) const;
    // One time-stamped line of the file-operation log; none when the time
    // cannot be told.
    void _writeFileOperation(const std::string& text) const;

    const char* const _clazz;
    uint32_t _numberOfPaths = 0;
    SEFOLogHandler* _output = nullptr;
    SEFOLogHandler* _parameter = nullptr;
    SEFOLogHandler* _result = nullptr;
    SEFOLogHandler* _fileOperation = nullptr;

private:
    std::string _remotePeer;
    std::string _user;
};

}  // namespace _zyr::driver
