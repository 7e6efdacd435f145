#pragma once
// An output-log file of a test, as the output listeners write to it, and the
// lines of a text.

#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/logging/ZyrLog.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace transfertest {

// text() closes the file and reads what it holds.
class OutputLogFile {
public:
    OutputLogFile(const zyrtest::TempDir& dir, const std::string& name)
        : _path(dir.file(name)), _handle(ZYRLogHandlerCreate(_path.c_str(), nullptr, false, false, false)) {}
    OutputLogFile(const OutputLogFile&) = delete;
    OutputLogFile& operator=(const OutputLogFile&) = delete;
    ~OutputLogFile() { ZYRLogHandlerRelease(_handle); }
    SEFOLogHandler* handle() const { return _handle; }
    const std::string& path() const { return _path; }
    std::string text() {
        ZYRLogHandlerRelease(_handle);
        _handle = nullptr;
        return zyrtest::readFile(_path);
    }

private:
    std::string _path;
    SEFOLogHandler* _handle;
};

inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace transfertest
