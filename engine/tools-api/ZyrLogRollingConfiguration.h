#pragma once

#include <cstdint>
#include <string>

namespace zyr {

// How a log or statistics file rolls: by size (with a number of backups),
// by a date pattern, or not at all. No value is checked.
class ZyrLogRollingConfiguration {
public:
    ZyrLogRollingConfiguration() = default;
    ZyrLogRollingConfiguration(int64_t fileSize, int32_t numberOfBackups)
        : _inFileSize(true), _fileSize(fileSize), _numberOfBackups(numberOfBackups) {}
    explicit ZyrLogRollingConfiguration(std::string datePattern)
        : _inDatePattern(true), _datePattern(std::move(datePattern)) {}
    ZyrLogRollingConfiguration(const ZyrLogRollingConfiguration&) = default;
    ZyrLogRollingConfiguration& operator=(const ZyrLogRollingConfiguration&) = default;
    virtual ~ZyrLogRollingConfiguration() = default;

    // New heap objects owned by the caller.
    static ZyrLogRollingConfiguration* createInstanceInFileSize(int64_t fileSize, int32_t numberOfBackups);
    static ZyrLogRollingConfiguration* createInstanceInDatePattern(const std::string& datePattern);

    bool isInFileSize() const { return _inFileSize; }
    int64_t getFileSize() const { return _fileSize; }
    int32_t getFileSizeNumberOfBackups() const { return _numberOfBackups; }
    bool isInDatePattern() const { return _inDatePattern; }
    const std::string& getDatePattern() const { return _datePattern; }

private:
    bool _inFileSize = false;
    bool _inDatePattern = false;
    int64_t _fileSize = 0;
    int32_t _numberOfBackups = 0;
    std::string _datePattern;
};

}  // namespace zyr
