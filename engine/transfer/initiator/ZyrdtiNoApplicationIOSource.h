#pragma once

#include <cstdint>
#include <string>

#include "engine/transfer/initiator/ZyrdtiSource.h"

namespace _zyr::driver::transfer::initiator {

// The source of a measuring transfer, which reads no user file: one regular
// file of the given size, or a directory of that many such files
// (P/file_nodiskio_0, P/file_nodiskio_1, ...), all invented and never looked
// up on disk. Only the source's own path may be asked whether it exists.
class ZyrdtiNoApplicationIOSource : public ZyrdtiSource {
public:
    // With the existence check on; memory running out throws SefoStdException.
    static ZyrdtiNoApplicationIOSource* createInstance(const std::string& path, const std::string& relativePath,
                                                       uint32_t index, uint32_t numberOfFiles, int64_t fileSize);

    // numberOfFiles 0 makes a file, any other number a directory.
    ZyrdtiNoApplicationIOSource(const std::string& path, const std::string& relativePath, uint32_t index,
                                uint32_t numberOfFiles, int64_t fileSize, bool checkExistence);
    ~ZyrdtiNoApplicationIOSource() override = default;

    // Goes on from the same file as the original.
    ZyrdtiNoApplicationIOSource* createClone() const override;
    uint64_t length() const override { return static_cast<uint64_t>(_fileSize); }
    bool exists(bool nonRef = false) const override;
    bool isFile(bool /*nonRef*/ = false) const override { return _numberOfFiles == 0; }
    bool isDirectory(bool /*nonRef*/ = false) const override { return _numberOfFiles != 0; }
    bool isSymlink() const override { return false; }
    bool isDeadSymlink() const override { return false; }
    bool isDevice(bool /*nonRef*/ = false) const override { return false; }
    bool isSpecial(bool /*nonRef*/ = false) const override { return false; }
    bool isHidden() const override { return false; }
    bool isArchive() const override { return false; }
    bool isEmpty() const override { return _fileSize <= 0; }
    using ZyrdtiSource::resetDirectoryIterator;
    void resetDirectoryIterator() override;
    void abortDirectoryIterator() override;
    bool hasNext() override { return _numberOfFiles != 0 && _nextIndex < _numberOfFiles; }
    // The next invented file, owned by the caller; null after the last.
    ZyrdtiNoApplicationIOSource* createNext() override;

private:
    ZyrdtiNoApplicationIOSource(const ZyrdtiNoApplicationIOSource& other) = default;

    uint32_t _nextIndex = 0;
    uint32_t _numberOfFiles;
    int64_t _fileSize;
    bool _checkExistence;
};

}  // namespace _zyr::driver::transfer::initiator
