#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/operations/files/VuriInputFile.h"

namespace _zyr::driver::transfer::initiator {

// One source path of the sending side, with its index among the sources and,
// when the user gave it as a relative path, that relative path.
class ZyrdtiSource : public VuriInputFile {
public:
    // The settings that decide which kind of source a path becomes.
    struct EntrySettings {
        bool noApplicationIO = false;
        uint32_t noApplicationIONumberOfFiles = 0;
        int64_t noApplicationIOFileSize = 0;
        bool noApplicationIOUsingSpecialDevices = false;
        uint32_t noApplicationIOTimeToMeasureInSec = 0;
        bool syncExRsyncCompatible = false;
        std::string syncExFilesFrom;
        std::string syncExFilesFromSourceDirectory;
        std::string currentDirectory;
    };

    // A new source, owned by the caller; memory running out throws
    // SefoStdException.
    static ZyrdtiSource* createInstance(const std::string& path, const std::string& relativePath, uint32_t index);
    // The source of a path as the user gave it: a relative path is taken
    // below the current directory (below the files-from source directory
    // with an rsync-compatible files-from list); a measuring transfer gets
    // invented files. A relative path without a current directory throws
    // VuriException, reason 1.
    static ZyrdtiSource* createEntry(const std::string& path, uint32_t index, const EntrySettings& settings);
    // The folder a relative source path is taken below: the current
    // directory, or the files-from source directory with an
    // rsync-compatible files-from list. Without a current directory it
    // throws VuriException, reason 1.
    static std::string baseOfRelative(const EntrySettings& settings);
    // Whether the file is walked as a directory: a symbolic link to a
    // directory is, unless synchronising without following links.
    static bool asDirectory(const _zyr::_rt::ZyrFile& file, bool sync, bool followSymlinks);

    ZyrdtiSource(const std::string& path, const std::string& relativePath, uint32_t index);
    ~ZyrdtiSource() override;

    ZyrdtiSource* createClone() const override;
    uint32_t getIndex() const { return _index; }
    bool hasRelativePathFile() const { return _relativePathFile != nullptr; }
    // SefoIllegalStateException when the path was absolute.
    const _zyr::_rt::ZyrFile& getRelativePathFile() const;
    // Whether this source is walked as a directory.
    bool willPerformAsDirectory(bool findInRecursive, bool sync, bool followSymlinks, bool dereferenceSource) const;

protected:
    ZyrdtiSource(const ZyrdtiSource& other);

private:
    uint32_t _index;
    std::unique_ptr<_zyr::_rt::ZyrFile> _relativePathFile;
};

}  // namespace _zyr::driver::transfer::initiator
