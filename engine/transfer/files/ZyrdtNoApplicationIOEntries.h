#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace _zyr::driver::transfer {

// The invented tree of a measuring transfer, which touches no user file,
// over a file object of either side (Base): one regular file of the given
// size, or a directory of that many such files (P/file_nodiskio_0,
// P/file_nodiskio_1, ...), never looked up on disk. Each side makes its own
// entries from _takeNextPath.
template <class Base>
class ZyrdtNoApplicationIOEntries : public Base {
public:
    ~ZyrdtNoApplicationIOEntries() override = default;

    uint64_t length() const override { return static_cast<uint64_t>(_fileSize); }
    // The link-following flag has no meaning for invented entries.
    bool isFile(bool /*nonRef*/ = false) const override { return _numberOfFiles == 0; }
    bool isDirectory(bool /*nonRef*/ = false) const override { return _numberOfFiles != 0; }
    bool isSymlink() const override { return false; }
    bool isDeadSymlink() const override { return false; }
    bool isDevice(bool /*nonRef*/ = false) const override { return false; }
    bool isSpecial(bool /*nonRef*/ = false) const override { return false; }
    bool isHidden() const override { return false; }
    bool isArchive() const override { return false; }
    bool isEmpty() const override { return _fileSize <= 0; }
    using Base::resetDirectoryIterator;
    void resetDirectoryIterator() override {
        if (_numberOfFiles != 0) _nextIndex = 0;
    }
    void abortDirectoryIterator() override {
        if (_numberOfFiles != 0) _nextIndex = _numberOfFiles;
    }
    bool hasNext() override { return _numberOfFiles != 0 && _nextIndex < _numberOfFiles; }
    bool listsInventedEntries() const override { return true; }

protected:
    // numberOfFiles 0 makes a file, any other number a directory; the rest
    // goes to the base.
    template <class... BaseArguments>
    ZyrdtNoApplicationIOEntries(uint32_t numberOfFiles, int64_t fileSize, BaseArguments&&... base)
        : Base(std::forward<BaseArguments>(base)...), _numberOfFiles(numberOfFiles), _fileSize(fileSize) {}
    // Goes on from the same entry as the original.
    ZyrdtNoApplicationIOEntries(const ZyrdtNoApplicationIOEntries& other) = default;

    // The path of the next entry; the walk moves past it. Only while
    // hasNext holds.
    std::string _takeNextPath() { return this->getPath() + "/file_nodiskio_" + std::to_string(_nextIndex++); }
    int64_t _getFileSize() const { return _fileSize; }

private:
    uint32_t _nextIndex = 0;
    uint32_t _numberOfFiles;
    int64_t _fileSize;
};

}  // namespace _zyr::driver::transfer
