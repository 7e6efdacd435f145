#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/operations/queues/VuriSignalledWorker.h"
#include "engine/operations/files/VuriWildcardsFilenameFilter.h"
#include "engine/operations/remove/initiator/ZyrdriManager.h"

namespace _zyr::driver::remove::initiator {

// Module 1: turns each target path (each entry of its parent directory that
// matches a wildcard in its last name) into the entries to remove and hands
// them to the requester. The parent of a pattern is checked against the
// document roots and listed from a descriptor opened beneath its root, one
// match at a time; a refused one is a single refusal of the pattern. A
// directory is walked depth first, one open directory per level and
// nothing read ahead but the next name: each subdirectory is reached from
// its parent's descriptor without following a link, so the walk never
// leaves the target. Every entry carries the directories it was found in
// by device and inode, which the remover reaches again the same way. With prompts, or in a
// directory the user may not write, the directory is entered and exited by
// records of its own; the last entry of a level carries the ancestors that
// are left empty with it. In a measuring run a target stands for
// synthetic files (ZyrdriNoApplicationIOTarget) and nothing below it is
// read.
class ZyrdriFileFinder : public VuriSignalledWorker {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::remove::initiator::ZyrdriFileFinder";
    // Longer paths cannot be opened to remove what is below them.
    static constexpr size_t MAXIMUM_PATH_ = 4095;

    explicit ZyrdriFileFinder(ZyrdriManager& manager);
    ~ZyrdriFileFinder() override;

protected:
    uint8_t _step() override;

private:
    // One directory level of a walk.
    struct Level {
        std::string path;
        std::string relative;
        DIR* directory = nullptr;
        std::string next;
        // The directory reached, once started, and the one above it.
        std::shared_ptr<const VuriRemoveDirectory> node;
        std::shared_ptr<const VuriRemoveDirectory> up;
        bool started = false;
        bool taken = false;
        bool entered = false;
        bool exited = false;
        bool selfOffered = false;
        bool noRecursiveRemove = false;
        bool askOnExit = false;
        // A measuring run's synthetic directory: the number of its files
        // and the position of the next one; nothing is read from the disk.
        uint32_t syntheticFiles = 0;
        uint32_t syntheticNext = 0;
        ~Level();
    };
    // One path to take as a named entry: a target, or a match of its
    // pattern (whose failures stay with the entry).
    struct Named {
        std::string path;
        std::string specifier;
        uint32_t index = 0;
        bool matched = false;
        // A match: the listed directory it lies in.
        std::shared_ptr<const VuriRemoveDirectory> directory;
    };

    uint8_t _takeTarget();
    uint8_t _takeNamed(const Named& named);
    // The steps of _takeNamed once the entry is granted and looked at: a
    // file (or link) is removed alone; a folder only under the recursive
    // option, or empty with its option, by its levels.
    uint8_t _takeNamedFile(const Named& named, const std::string& name, const struct stat& st,
                           std::shared_ptr<const VuriRemoveDirectory> directory);
    uint8_t _takeNamedFolder(const Named& named, std::shared_ptr<const VuriRemoveDirectory> directory);
    uint8_t _takeSynthetic(const ZyrdriTarget& target);
    uint8_t _takeMatch();
    // The directory at path as open at fd (reached from parent), or opened
    // beneath its root; null when it cannot be.
    static std::shared_ptr<const VuriRemoveDirectory> _identify(
        const std::string& path, int fd, std::shared_ptr<const VuriRemoveDirectory> parent = nullptr);
    std::shared_ptr<const VuriRemoveDirectory> _openDirectory(const std::string& path);
    uint8_t _walkStep();
    // The walk's steps at a level: its next entry taken (a folder entered,
    // a file offered; every: each folder is asked for), or, once it has
    // none, the level's folder itself offered.
    uint8_t _takeEntry(Level& level, bool every);
    uint8_t _offerLevelItself(Level& level);
    void _startLevel(Level& level);
    void _advance(Level& level);
    uint8_t _finishLevel();
    // Walks into a level: a named directory, or a directory beneath one.
    void _pushLevel(std::unique_ptr<Level> level);
    VuriRemoveFile* _makeFile(const std::string& path, const std::string& specifier, bool relative, bool asDirectory,
                              bool writable);
    VuriRemoveFile* _makeDirectoryRecord(const Level& level, bool enter);
    void _collectParents(VuriRemoveFile& file) const;
    bool _abort(uint16_t reason, const char* message);
    bool _canWrite(const std::string& path) const;

    ZyrdriManager& _manager;
    uint32_t _index = 0;
    std::string _top;
    // The pattern being listed: its target's index and its directory.
    VuriWildcardsFilenameFilter _filter;
    bool _listing = false;
    uint32_t _listingIndex = 0;
    std::shared_ptr<const VuriRemoveDirectory> _listingDirectory;
    std::vector<std::unique_ptr<Level>> _levels;
    // Made but not yet taken by the full file map.
    std::unique_ptr<VuriRemoveFile> _pending;
};

}  // namespace _zyr::driver::remove::initiator
