/*
 * Walks one source and turns what it finds into records for the sending side, one step per call of
 * perform(). A context covers one folder or a single-file source; when an entry is a folder to go
 * into, perform() answers PERF_NEW_CTX_ and a child context is built from the parent's current
 * entry. The rules object judges each entry, _act turns the verdict into a record, and __offerFile
 * gives that record first to the manager and then to the queue. A record that either one refuses
 * is kept, and the next perform() must place it before anything else happens. Contexts of one walk
 * share the set of folders now open, which keeps links from leading the walk round in circles.
 */
#include "engine/transfer/initiator/sources/ZyrdtiFileFinderContext.h"

#include <sys/stat.h>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem/path.hpp>
#include <boost/regex.hpp>

#include "engine/operations/VuriException.h"
#include "engine/operations/VuriUtility.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/files/ZyrdtFileQueue.h"
#include "engine/transfer/files/ZyrdtLinkReferent.h"
#include "engine/transfer/output/ZyrdtOutputRecord.h"
#include "engine/transfer/files/ZyrdtClimbingName.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/initiator/ZyrdtiManager.h"
#include "engine/transfer/initiator/sources/ZyrdtiBeneathStatus.h"
#include "engine/transfer/initiator/sources/ZyrdtiSource.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoFile.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoStdException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::initiator {

namespace {

constexpr const char* CLAZZ = "_zyr::driver::transfer::initiator::ZyrdtiFileFinderContext";

using _zyr::_rt::ZyrFile;
using sefo::io::SefoFile;
using Verdict = ZyrdtiFileFinderRules::Verdict;

std::string withoutTrailingSeparator(const std::string& path) {
    return SefoFile::normalizeTrailingDirectorySeparator(path, false);
}

// Made in one allocation: the walk joins a name for every entry.
std::string join(const std::string& directory, const std::string& name) {
    // An empty directory adds no separator, and one that already ends in "/" gets no second: ""
    // and "f" give "f", "./" and "f" give "./f", "a" and "f" give "a/f".
    if (directory.empty()) return name;
    std::string joined;
    joined.reserve(directory.size() + 1 + name.size());
    joined += directory;
    if (directory.back() != '/') joined += '/';
    joined += name;
    return joined;
}

// The loops over implied folders rely on this running out: "a/b" gives "a", and "a" gives the
// empty string that ends them.
std::string parentOf(const std::string& path) {
    return boost::filesystem::path(path).parent_path().string();
}

// A clone that fails surfaces as a VuriException with reason 0 and the first exception as its
// cause, so callers in the steps see a single exception type.
std::unique_ptr<ZyrFile> cloneOf(const ZyrFile& file) {
    try {
        return std::unique_ptr<ZyrFile>(file.createClone());
    } catch (const sefo::_rt::SefoException& e) {
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    }
}

// The directory a path names, links followed; none for anything else.
std::optional<std::pair<dev_t, ino_t>> directoryIdOf(const ZyrFile& file) {
    struct stat st {};
    // Device and inode together identify a folder whatever path or link led to it, which comparing
    // paths could not do.
    if (file.statusOf(st, true) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return std::make_pair(st.st_dev, st.st_ino);
}

}  // namespace

// Set-up.

ZyrdtiFileFinderContext::ZyrdtiFileFinderContext(ZyrdtiManager* manager, ZyrdtFileQueue* queue,
                                                 const ZyrdtiSource* source, uint64_t numberOfSources)
    : _manager(manager), _queue(queue), _rules(_checkManager()) {
    // The manager was checked earlier, while _rules was being initialized: _checkManager() reads
    // _manager, so _manager has to be declared ahead of _rules in the class.
    if (source == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _sourceIndex = source->getIndex();
    if (source->hasRelativePathFile() && source->getRelativePathFile().isRelative())
        _givenPath = source->getRelativePathFile().getPath();
    _copyTreeRoot = _makeCopyTreeRootAbsolutePath(*source);
    _numberOfSources = numberOfSources;
    // Must exist before _setupRoot, which ends by entering the root folder into this set.
    // _givenPath and _copyTreeRoot are filled earlier for the same reason: the root's set-up reads
    // both.
    _walkedDirectories = std::make_shared<std::set<DirectoryId>>();
    _setupRoot(*source);
}

ZyrdtiFileFinderContext::ZyrdtiFileFinderContext(ZyrdtiManager* manager, ZyrdtFileQueue* queue,
                                                 ZyrdtiFileFinderContext* parent, uint64_t numberOfSources)
    : _manager(manager), _queue(queue), _rules(_checkManager()) {
    // A child can be built only while the parent still holds the entry that perform() answered
    // PERF_NEW_CTX_ for. The child also keeps a plain pointer to its parent, so the parent has to
    // outlive it.
    if (parent == nullptr || parent->_walkedFile == nullptr || parent->_entry == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    _parent = parent;
    _numberOfSources = numberOfSources;
    _sourceIndex = parent->_sourceIndex;
    _copyTreeRoot = parent->_copyTreeRoot;
    _findBase = parent->_findBase;
    _sourceIsDirectory = parent->_sourceIsDirectory;
    _includeSourceDirectoryName = parent->_includeSourceDirectoryName;
    _relativePathExtended = parent->_relativePathExtended;
    _impliedDirectories = parent->_impliedDirectories;
    _skipZyrFiles = parent->_skipZyrFiles;
    _pattern = parent->_pattern;
    // Shared, not copied: each context on the way down adds its own folder, and a descendant must
    // see them all.
    _walkedDirectories = parent->_walkedDirectories;
    // The entry the parent is examining: its directory entry, or the file of
    // a single-file root.
    _walkedFile = cloneOf(*parent->_entry);
    // With the parent at "./" and the entry "a" this becomes "./a/", and an entry "f" below it is
    // later named "./a/f".
    _relativePath = join(parent->_relativePath, parent->_entryName) + "/";
    if (_isDirectory()) _makePendingDirectory(withoutTrailingSeparator(_relativePath));
    _enterWalkedDirectory();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "construct find_at %s (%s)", safe(_walkedFile->getPath()).c_str(),
                  safe(_relativePath).c_str());
}

ZyrdtiFileFinderContext::~ZyrdtiFileFinderContext() {
    // Only the context that put the folder in takes it out. Once the walk has left a folder,
    // another link to it elsewhere in the tree may be followed again; only a folder still open
    // further up is barred.
    if (_walkedDirectory) _walkedDirectories->erase(*_walkedDirectory);
}

std::unique_ptr<ZyrdtWalkedDirectory> ZyrdtiFileFinderContext::_openListing() {
    // A child opens its folder by entry name through the parent's open listing, so that listing
    // must still be there when the child takes its first step. The root, or a child of a context
    // that has no listing, starts from the walked file instead.
    if (_walkedFile->listsInventedEntries()) return ZyrdtWalkedDirectory::ofInventedEntries(*_walkedFile);
    ZyrdtiManager& manager = _checkManager();
    std::unique_ptr<ZyrdtWalkedDirectory> listing =
        _parent == nullptr || _parent->_listing == nullptr
            ? ZyrdtWalkedDirectory::openStart(manager, *_walkedFile)
            : _parent->_listing->openEntry(manager, *_walkedFile, _parent->_entryName);
    // The peer is told the attributes of the directory listed, not of
    // whatever its path leads to when they are read.
    struct stat itself {};
    if (_pendingDirectory != nullptr && _pendingDirectory->isFollowLinks() && listing->lookAtItself(itself)) {
        _pendingDirectory->holdStatus(itself);
    }
    return listing;
}

// The public constructors pass through here while initializing, so a null manager ends the
// construction with an exception.
ZyrdtiManager& ZyrdtiFileFinderContext::_checkManager() const {
    if (_manager == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    return *_manager;
}

std::string ZyrdtiFileFinderContext::_makeCopyTreeRootAbsolutePath(const ZyrdtiSource& source) {
    try {
        // A source written "/src/dir/" has "/src/dir" as its tree root, while "/src/dir" has
        // "/src". _isDirectory and the rules get this root to judge where links lead.
        if (SefoFile::endsWithSeparator(source.getPath())) {
            return withoutTrailingSeparator(source.getNormalizedAbsolutePath());
        }
        const std::unique_ptr<ZyrFile> parent(source.createParent());
        if (!parent) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
        return withoutTrailingSeparator(parent->getNormalizedAbsolutePath());
    } catch (const sefo::_rt::SefoIllegalArgumentException&) {
        throw;
    } catch (const sefo::_rt::SefoException& e) {
        // Other failures take the type of a bad argument, keeping only their text; an exception
        // that already has that type passes unchanged above.
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, e.what());
    }
}

void ZyrdtiFileFinderContext::_holdRootStatus(ZyrdtiManager& manager) {
    // With document roots in force the status is looked up through ZyrdtiBeneathStatus and held
    // only when that lookup returns 0. Without roots, or when no application I/O takes place, the
    // file takes its own status.
    if (!manager.hasDocumentRoots() || manager.isNoApplicationIO()) {
        _walkedFile->holdStatus();
        return;
    }
    ZyrdtiBeneathStatus beneath;
    if (beneath.lookAt(manager, *_walkedFile) == 0) beneath.holdOn(*_walkedFile);
}

void ZyrdtiFileFinderContext::_setupRoot(const ZyrdtiSource& source) {
    ZyrdtiManager& manager = _checkManager();
    std::string additionalName;
    // A listed name that leaves the folder the list is read beneath, by a
    // ".." in it (b/../../c, through a file or a folder) or by being
    // absolute once its one "/" is taken off (//b), is refused before its
    // path is looked at: what it names is none of the source's, and a walk
    // through a file or right under "/" failed the whole transfer.
    const bool leaves =
        climbsWithParent(_givenPath) || (!manager.getSyncExFilesFrom().empty() && !source.hasRelativePathFile());
    if (manager.isSyncExRsyncCompatible() && manager.isSyncExRelative() && leaves) {
        // The walked file is still set, since the refusal needs a file to report on. Nothing else
        // of the set-up runs: the first step finds _climbing and offers the refusal in
        // _validateFileEntering.
        _walkedFile = cloneOf(source);
        _climbing = true;
        return;
    }
    try {
        const bool regex = manager.isUseRegularExpression();
        // A wildcard in the name makes the source a pattern even when regular expressions are off;
        // _setupPattern then converts the wildcard into one.
        if (regex || VuriUtility::hasWildcards(source.getName())) {
            _setupPattern(source, regex);
        } else {
            additionalName = _setupNamedRoot(source);
        }
        // Taken from the walked file, so for a pattern it is the parent folder. The rules receive
        // it through _place(), and child contexts take it over.
        if (manager.keepsTransferInOneFileSystem()) _findBase = cloneOf(*_walkedFile);
    } catch (const sefo::_rt::SefoSecurityException&) {
        // A source the user may not look at is refused as such, as it is
        // further down the walk.
        throw;
    } catch (sefo::_rt::SefoException& e) {
        // The remaining failures, a pattern that does not compile among them, leave the
        // constructor as SefoStdException with the cause attached.
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, &e);
    }
    // Names sent from this walk start at "./"; with the additional name "dir" the start becomes
    // "./dir/".
    _relativePath = "./";
    if (!additionalName.empty()) {
        _relativePath = "./" + additionalName + "/";
        _relativePathExtended = true;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "construct relative_path modified %d, %s", 1, safe(_relativePath).c_str());
    }
    // The order matters here: the implied set-up may replace _relativePath, and the pending
    // directory made next stores the path as it then stands.
    if (manager.isSyncExRsyncCompatible() && manager.isSyncExRelative()) _setupRelativeImplied(source, additionalName);
    if (_sourceIsDirectory) _makePendingDirectory(_relativePath);
    _enterWalkedDirectory();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "construct find_at %s (%s)", safe(_walkedFile->getPath()).c_str(),
                  safe(_relativePath).c_str());
}

// A source whose name is a pattern walks its parent folder for the names
// the pattern matches.
void ZyrdtiFileFinderContext::_setupPattern(const ZyrdtiSource& source, bool regex) {
    const std::string name = source.getName();
    _walkedFile.reset(source.createParent());
    if (!_walkedFile) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    try {
        _pattern = std::make_shared<const boost::regex>(regex ? name : VuriUtility::makeRegexAsWildcard(name));
    } catch (const boost::regex_error& e) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, e.what());
    }
}

// A source named as it is walks itself. Where the walk sends the source
// folder's own name too (as _determineWithSrcDirName judges), that name is
// given back: every relative path the walk sends begins with it.
std::string ZyrdtiFileFinderContext::_setupNamedRoot(const ZyrdtiSource& source) {
    ZyrdtiManager& manager = _checkManager();
    std::string additionalName;
    // Set before the two calls that follow, both of which work on _walkedFile;
    // _determineWithSrcDirName asks _isDirectory, which caches its answer from then on.
    _walkedFile = cloneOf(source);
    _holdRootStatus(manager);
    _determineWithSrcDirName(source.getPath());
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "construct src_path %d, %d, %s", _sourceIsDirectory ? 1 : 0,
                  _includeSourceDirectoryName ? 1 : 0, safe(source.getPath()).c_str());
    if (_includeSourceDirectoryName) {
        // A path with a closing separator has no last name to take, so a "." is added first:
        // "/src/dir/" becomes "/src/dir/.", its parent is "/src/dir", and the name is "dir".
        additionalName = SefoFile::endsWithSeparator(source.getPath())
                             ? boost::filesystem::path(parentOf(source.getPath() + ".")).filename().string()
                             : _walkedFile->getName();
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "construct additional_dir_path %s", safe(additionalName).c_str());
    }
    _skipZyrFiles = manager.getSkipZyrFile();
    return additionalName;
}

void ZyrdtiFileFinderContext::_determineWithSrcDirName(const std::string& sourcePath) {
    ZyrdtiManager& manager = _checkManager();
    // Leaves both flags as they were for a source that is no folder. The flags count for the whole
    // walk, because child contexts copy them.
    if (!manager.isUseProperCopyAndSync() || !_isDirectory()) return;
    _sourceIsDirectory = true;
    if (manager.isNoDirectoryCreationBySourceDirectoryName()) {
        _includeSourceDirectoryName = false;
    } else if (manager.isSyncForCopy() || manager.isSyncEx()) {
        // For a sync, the closing separator decides: "/src/dir" sends the folder with its name,
        // "/src/dir/" sends only what is in it.
        _includeSourceDirectoryName = !SefoFile::endsWithSeparator(sourcePath);
    } else {
        _includeSourceDirectoryName = true;
    }
}

void ZyrdtiFileFinderContext::_makePendingDirectory(const std::string& relative) {
    // True only for a link that is walked although links are not followed in general, such as one
    // named with a closing separator.
    const bool unfollowedLink = !_checkManager().isFollowSymbolicLink() && _walkedFile->isSymlink();
    _pendingDirectory.reset(ZyrdtiDirectory::createInstance(_walkedFile->getPath(), relative, unfollowedLink));
}

void ZyrdtiFileFinderContext::_enterWalkedDirectory() {
    const auto id = directoryIdOf(*_walkedFile);
    // The id is remembered only when the insert was new. If the folder was already in the set, the
    // entry belongs to a context further up, and the destructor here must leave it alone.
    if (id && _walkedDirectories->insert(*id).second) _walkedDirectory = id;
}

// Example: with "a/b/up" a link to "a", the id of "up" equals that of "a", which is in the set
// while "a" is being walked.
bool ZyrdtiFileFinderContext::_isWalkedAbove(const ZyrFile& directory) const {
    const auto id = directoryIdOf(directory);
    return id && _walkedDirectories->count(*id) != 0;
}

std::pair<std::string, std::string> ZyrdtiFileFinderContext::_makeRelativeImpliedPath(const std::string& path,
                                                                                      bool createParent) {
    const std::string normalized = SefoFile::normalizeTrailingDirectorySeparator(path, createParent);
    const size_t marker = normalized.find("/./");
    // The first "/./" divides the path: in "src/./a/b" it is found at 3, so the head is "src" and
    // the part from 3 + 3 = 6 on, "a/b", is what the peer gets to see. Without a marker the head
    // is empty and the whole path is implied.
    if (marker != std::string::npos) return {normalized.substr(0, marker), normalized.substr(marker + 3)};
    // A path ending in "/." has its marker at the very end: "src/." gives the head "src" and
    // implies no folder.
    if (createParent && normalized.size() >= 2 && normalized.compare(normalized.size() - 2, 2, "/.") == 0) {
        return {normalized.substr(0, normalized.size() - 2), ""};
    }
    return {"", normalized};
}

void ZyrdtiFileFinderContext::_setupRelativeImplied(const ZyrdtiSource& source, const std::string& additionalName) {
    bool createParent = false;
    std::pair<std::string, std::string> split;
    if (source.hasRelativePathFile() && source.getRelativePathFile().isRelative()) {
        const ZyrFile& given = source.getRelativePathFile();
        // Here the given path still includes the pattern or the file name, so its parent is what
        // holds the implied folders. In the other branch the walked file of a pattern is that
        // parent already, which is why no pattern test appears there.
        createParent = _hasValidPattern() || !_isDirectory() || !additionalName.empty();
        const std::string base = createParent ? parentOf(given.getPath()) : given.getPath();
        split = _makeRelativeImpliedPath(base, createParent);
        // Implied directories name paths below the directory the given path
        // is relative to, not below the process's working directory.
        const std::string full = source.getPath();
        // Example: with the source path "/srv/a/b/f" and the given path "a/b/f", the last 5 of 10
        // characters match and "/srv/" becomes the root prefix. _performDirectoryImplied puts it
        // back in front of each implied folder.
        if (full.size() >= given.getPath().size() &&
            full.compare(full.size() - given.getPath().size(), std::string::npos, given.getPath()) == 0) {
            _rootPrefix = full.substr(0, full.size() - given.getPath().size());
        }
    } else {
        if (!_walkedFile->isAbsolute()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        createParent = !_isDirectory() || !additionalName.empty();
        const std::string base = createParent ? parentOf(_walkedFile->getPath()) : _walkedFile->getPath();
        // A file or a folder right below the marker (/src/./f) or right
        // under "/" (/f, /etc) implies no folder: it is taken as the same
        // one given by a relative path is (named as rsync -R names it), not
        // refused as an internal error; only "/" itself implies nothing to
        // name it by.
        const std::string remainder = SefoFile::removeRootPath(base, _rootPrefix);
        // The split sees the path without its root, so that what is implied is a relative name the
        // peer can place beneath its destination.
        split = _makeRelativeImpliedPath(remainder, createParent);
        if (split.second.empty() && !createParent) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    const std::string& head = split.first;
    const std::string& implied = split.second;
    // The receiving side takes no name that climbs with "..": such a name
    // is refused here once, as itself, and none of the folders it implies
    // is sent, each of which the peer refused again.
    if (climbsWithParent(implied) || climbsWithParent(additionalName)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "construct relative_implied_path refused [climbs] %s", safe(implied).c_str());
        _climbing = true;
        return;
    }
    _SEFOLogDebug(
        CLAZZ, 0, __LINE__,
        "construct relative_implied_path implied_dir=%s implied_dir_head=%s additional_dir=%s create_parent=%d",
        safe(implied).c_str(), safe(head).c_str(), safe(additionalName).c_str(), createParent ? 1 : 0);
    if (!implied.empty()) {
        // With the implied path "a/b" the names start at "./a/b/", and with the additional name
        // "dir" at "./a/b/dir/".
        _relativePath = additionalName.empty() ? "./" + implied + "/" : "./" + implied + "/" + additionalName + "/";
        _setupDirectoriesImplied(implied, head);
        _impliedDirectories = true;
    } else if (createParent && !additionalName.empty()) {
        _relativePath = "./" + additionalName + "/";
        _impliedDirectories = true;
    }
}

void ZyrdtiFileFinderContext::_setupDirectoriesImplied(const std::string& impliedPath, const std::string& head) {
    ZyrdtiManager& manager = _checkManager();
    // Returns with the marker queues empty, yet _relativePath keeps the implied folders: entries
    // are still named by their full relative path, only no markers for those folders go out.
    if (manager.isSyncExNoImpliedDirs()) return;
    // "a/b/c" is pushed as "a/b/c", "a/b", "a". The markers are taken from the back, so the peer
    // is told to enter "a" before anything below it.
    for (std::string path = impliedPath; !path.empty(); path = parentOf(path)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_dirs_implied dir_enter_exit_specifier %s", safe(path).c_str());
        _enterSpecifiers.push_back(path);
        _exitSpecifiers.push_back(path);
    }
    std::string base = manager.getSyncExFilesFrom().empty()
                           ? ""
                           : withoutTrailingSeparator(manager.getSyncExFilesFromSourceDirectory());
    // A list's source directory named relative (a download's, from the
    // server's working directory) is taken below the current directory, as
    // the list's names are: put below the root prefix, which already ends
    // in it, it named each folder beneath itself a second time.
    if (!base.empty() && ZyrFile(base).isRelative() && !manager.getCurrentDirectory().empty())
        base = ZyrFile(manager.getCurrentDirectory(), base).getPath();
    const std::string headFile = head.empty() ? base : join(base, head);
    const std::string basePath = headFile;
    const std::string fullPath = headFile.empty() ? impliedPath : join(headFile, impliedPath);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_dirs_implied base=%s, path=%s", safe(basePath).c_str(),
                  safe(fullPath).c_str());
    // Climbs from the full path to the base, which is left out. With the head "src" and "a/b"
    // implied this pushes "src/a/b" and "src/a", matching the specifiers "a/b" and "a" one for
    // one; _performDirectoryImplied pops both queues together and needs that pairing.
    for (std::string path = fullPath; !path.empty() && path != basePath; path = parentOf(path)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_dirs_implied dir_enter_exit %s", safe(path).c_str());
        _enterPaths.push_back(path);
        _exitPaths.push_back(path);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_dirs_implied done.");
}

// Steps.

bool ZyrdtiFileFinderContext::_isDirectory() {
    // The answer is settled once per context. It also decides _directoriesOnly on the way, and a
    // change on disk between two steps must not turn a folder walk into a single-file one.
    if (_walkedAsDirectory) return *_walkedAsDirectory;
    ZyrdtiManager& manager = _checkManager();
    const ZyrFile& walked = *_walkedFile;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_directory %s ...", safe(walked.getPath()).c_str());
    bool result = false;
    if (leadsNowhere(walked)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_directory done (0, no_referent).");
    } else if (!walked.isDirectory(false) || !walked.isSymlink()) {
        result = walked.isDirectory(false);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_directory done (%d, not_symlink_to_dir).", result ? 1 : 0);
    } else if (_parent != nullptr || SefoFile::endsWithSeparator(walked.getPath())) {
        // Below the root a link gets a context only after the rules chose to descend into it, and
        // a closing separator names the folder behind the link, so neither case asks the link
        // options again.
        result = true;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_directory done (1, no_root_or_ending_with_sep).");
    } else {
        const bool follow = manager.isFollowSymbolicLink();
        if (manager.isSyncEx()) {
            if (ZyrdtiFileFinderRules::isSafeSymlink(walked, _copyTreeRoot)) {
                result = follow;
                // A link that stays inside the tree is followed only when following is on, and
                // then all its entries count.
                _directoriesOnly = false;
            } else {
                const bool copyUnsafe = manager.isSyncExCopyUnsafeLinks();
                result = follow || copyUnsafe;
                // When the folder is entered only because links leading outside are copied, and
                // the walk is not recursive, only its subfolders are taken; _performDirectory
                // passes over the rest.
                _directoriesOnly = copyUnsafe && !follow && !manager.isFindInRecursive();
            }
        } else if (!manager.isFindInRecursive()) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_directory aborted (illegal_state_exception).");
            throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        } else {
            result = follow || manager.isDereferenceSource();
        }
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_directory done (%d, follow_symlink_to_dir).", result ? 1 : 0);
    }
    // Reached only when no exception was thrown, so a failed decision is not cached and is tried
    // again on the next call.
    _walkedAsDirectory = result;
    return result;
}

// Performs one step. PERF_PENDING_ means a record is waiting for room and the caller has to call
// again; PERF_NEXT_ asks for another step; PERF_NEW_CTX_ asks for a child context on the current
// entry; PERF_END_ closes this context.
uint8_t ZyrdtiFileFinderContext::perform() {
    // Comes before the end checks, because the record still waiting may be the failure record that
    // ended the walk, and it has to reach the queue as well.
    if (!_performPending()) return PERF_PENDING_;
    if (_securityFailureIssued || _stepFailureIssued) return PERF_END_;
    if (_walkedFile == nullptr) return PERF_END_;
    try {
        return _isDirectory() ? _performDirectory() : _performSingleFile();
    } catch (const sefo::_rt::SefoSecurityException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", e.what());
        // A refused access does not leave perform() as an exception: it becomes a record with its
        // reason, and this context ends once that record is placed.
        return _handleSecurityException(_entryFile(), ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED);
    }
}

uint8_t ZyrdtiFileFinderContext::_performSingleFile() {
    const uint8_t validated = _validateFileEntering();
    if (validated != PERF_NEXT_) return validated;
    // The count doubles as the phase. At 0 the implied enter markers go out, one per call,
    // followed by the file; above 0 the implied exit markers go out, one per call, until the queue
    // is empty.
    if (_entryCount > 0) {
        return _requireExitDirectoryImplied() ? _performDirectoryImplied(_exitPaths, _exitSpecifiers, false)
                                              : PERF_END_;
    }
    if (_requireEnterDirectoryImplied()) return _performDirectoryImplied(_enterPaths, _enterSpecifiers, true);
    std::unique_ptr<ZyrFile> entry = cloneOf(*_walkedFile);
    _entryCount = 1;
    _entryName = entry->getName();
    // A lone file is sent under its bare name, "f". With several sources or implied folders it
    // carries the relative path, "./f" or "./a/b/f", so that names from different places stay
    // apart.
    const bool prefixed = _numberOfSources > 1 || _impliedDirectories;
    const std::string specifier = prefixed ? join(_relativePath, _entryName) : _entryName;
    return _performEntry(std::move(entry), specifier, prefixed, true, false);
}

uint8_t ZyrdtiFileFinderContext::_performDirectory() {
    ZyrdtiManager& manager = _checkManager();
    const uint8_t validated = _validateFileEntering();
    if (validated != PERF_NEXT_) return validated;
    // A subfolder in this mode is never listed. The first step sends its enter marker if one is
    // required; the next sets the count to 1, without which _requireExitDirectory would refuse,
    // and sends the exit marker; then the context ends.
    if (_parent != nullptr && !manager.isFindInRecursive() && manager.isSyncExDirsNoRecursive()) {
        if (_requireEnterDirectory()) return _performEnterDirectory();
        if (_entryCount == 0) _entryCount = 1;
        return _requireExitDirectory() ? _performExitDirectory() : PERF_END_;
    }
    std::unique_ptr<ZyrFile> next;
    std::string name;
    bool hasNext = false;
    try {
        if (_listing == nullptr) _listing = _openListing();
        // Asks first whether there is an entry, because an empty folder is offered as itself and
        // gets no enter marker. While the marker is still due, the entry is not taken, otherwise
        // it would be lost in the step that sends the marker.
        hasNext = _listing->hasNext();
        // Each entry's status is taken once, as it is listed; the rules and
        // the record made of it answer from it.
        if (hasNext && !_requireEnterDirectory()) next = _listing->takeNext(&name);
    } catch (const sefo::_rt::SefoSecurityException&) {
        throw;
    } catch (const VuriException& e) {
        const uint16_t reason = e.getReason();
        // These two reasons concern this folder alone and become a record about it; other reasons
        // stop the step and reach the caller. The null file tells _handleSecurityException that
        // the folder failed, not one of its entries.
        if (reason != ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED &&
            reason != ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT)
            throw;
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", e.what());
        return _handleSecurityException(nullptr, reason);
    } catch (const sefo::_rt::SefoException& e) {
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    }
    if (!hasNext) return _performListingEnd();
    if (next == nullptr) return _requireEnterDirectory() ? _performEnterDirectory() : PERF_NEXT_;
    // Entries passed over here are not counted, so a folder holding only files still counts as
    // having listed nothing.
    if (_directoriesOnly && (leadsNowhere(*next) || !next->isDirectory(false))) {
        return PERF_NEXT_;
    }
    // Counted before the rules judge it: an entry that is skipped still shows that the folder was
    // not empty.
    ++_entryCount;
    _entryName = std::move(name);
    return _performEntry(std::move(next), join(_relativePath, _entryName), true, false, true);
}

// The folder's listing has run out. A folder that listed nothing (below the
// source, or the source folder itself in a recursive walk) is offered
// itself, as an empty folder is sent too; then the walk leaves it.
uint8_t ZyrdtiFileFinderContext::_performListingEnd() {
    ZyrdtiManager& manager = _checkManager();
    // Runs once, since the count is set to 1. _directoryItselfOffered then keeps
    // _requireExitDirectory from sending an exit marker for a folder that was never entered by a
    // marker.
    if (_entryCount == 0 && (_parent != nullptr || (_sourceIsDirectory && manager.isFindInRecursive()))) {
        std::unique_ptr<ZyrFile> itself = cloneOf(*_walkedFile);
        _entryCount = 1;
        _entryName = "./";
        _directoryItselfOffered = true;
        _setEntry(std::move(itself));
        _entrySpecifier = withoutTrailingSeparator(_relativePath);
        _entryPathSpecifier = true;
        return _entry->isDirectory(false) ? _performEmptyDirectory() : _performFile(false);
    }
    return _requireExitDirectory() ? _performExitDirectory() : PERF_END_;
}

uint8_t ZyrdtiFileFinderContext::_validateFileEntering() {
    // Set once the source has been reported as failed. The record may have been pending, so the
    // check turns the step after it into the end.
    if (_sourceFailureIssued) return PERF_END_;
    // Only the root context checks its source, and only until the first entry; a child's folder
    // was examined by its parent.
    if (_entryCount > 0 || _walkedFile == nullptr || _parent != nullptr) return PERF_NEXT_;
    ZyrdtiManager& manager = _checkManager();
    uint16_t reason = 0;
    // Tested ahead of exists(), so that a climbing name is refused without its path being looked
    // at.
    if (_climbing) {
        reason = ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED;
    } else if (!_walkedFile->exists(true)) {
        reason = ZyrpReasonCodes::REASON_FILE_NOT_FOUND;
    } else if (_sourceIsDirectory && !manager.isFindInRecursive() && !manager.isSyncExDirsNoRecursive() &&
               ZyrdtiSource::asDirectory(*_walkedFile, manager.isSyncEx(), manager.isFollowSymbolicLink())) {
        reason = ZyrpReasonCodes::REASON_SOURCE_DIRECTORY_OMITTED;
    }
    if (reason == 0) return PERF_NEXT_;
    _sourceFailureIssued = true;
    // A source named relative is told as it was named: its path on this
    // side is where this side keeps it, which the peer, taking every name
    // as one beneath its destination, would tell cut of its leading "/".
    const uint8_t result =
        _givenPath.empty() ? _offerFailure(*_walkedFile, reason) : _handleSkip(_walkedFile.get(), _givenPath, reason);
    // A record that was placed ends the walk at once. A pending one is passed on as pending, so
    // the caller comes back and the record is not lost.
    return result == PERF_NEXT_ ? PERF_END_ : result;
}

uint8_t ZyrdtiFileFinderContext::_performEntry(std::unique_ptr<ZyrFile> entry, const std::string& specifier,
                                               bool pathSpecifier, bool rootEntry, bool listed) {
    _setEntry(std::move(entry));
    _entrySpecifier = specifier;
    _entryPathSpecifier = pathSpecifier;
    try {
        // A link that leads nowhere is no directory; the file rules decide
        // what becomes of it.
        const bool directory = !leadsNowhere(*_entry) && _entry->isDirectory(false);
        return directory ? _performChildDirectory(listed, rootEntry) : _performFile(rootEntry);
    } catch (const sefo::_rt::SefoSecurityException&) {
        throw;
    } catch (const VuriException&) {
        // Lets a following offerStepFailure name the entry that failed and not the folder around
        // it.
        _entryFailed = true;
        throw;
    } catch (const sefo::_rt::SefoException& e) {
        // An entry that cannot be examined fails like a listing that fails.
        _entryFailed = true;
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    }
}

// Meant for a step that threw: reports the failure once and ends the context. The failing entry is
// named by its specifier, a folder below the source by its relative path, and the source itself by
// its own path.
uint8_t ZyrdtiFileFinderContext::offerStepFailure(uint16_t reason) {
    if (_stepFailureIssued) return PERF_END_;
    _stepFailureIssued = true;
    uint8_t result;
    if (_entryFailed && _entry != nullptr) {
        result = _handleSkip(_entryFile(), _entrySpecifier, reason);
    } else if (_parent != nullptr) {
        result = _handleSkip(_walkedFile.get(), withoutTrailingSeparator(_relativePath), reason);
    } else {
        result = _offerFailure(*_walkedFile, reason);
    }
    return result == PERF_NEXT_ ? PERF_END_ : result;
}

// Gathers what the rules need to know about this context. The pointers are borrowed from it, so
// the result must not be kept beyond the examination.
ZyrdtiFileFinderRules::Place ZyrdtiFileFinderContext::_place() const {
    return {.rootContext = _parent == nullptr,
            .skipZyrFiles = _skipZyrFiles,
            .walkedFile = _walkedFile.get(),
            .parentWalkedFile = _parent != nullptr ? _parent->_walkedFile.get() : nullptr,
            .findBase = _findBase.get(),
            .copyTreeRoot = _copyTreeRoot,
            .pattern = _pattern.get()};
}

uint8_t ZyrdtiFileFinderContext::_performFile(bool rootEntry) {
    return _act(_rules.examineFile(_place(), {_entry.get(), _entrySpecifier, _entryName, rootEntry}), false);
}

uint8_t ZyrdtiFileFinderContext::_performChildDirectory(bool listed, bool rootEntry) {
    const Verdict verdict =
        _rules.examineChildDirectory(_place(), {_entry.get(), _entrySpecifier, _entryName, rootEntry}, listed);
    // Checked only when the walk would go in: a link to a folder above that is to be sent as a
    // link is still offered.
    if (verdict.action == Verdict::DESCEND_ && _isWalkedAbove(*_entry)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_child_dir skipped [dir_walked_above] (%s).",
                      safe(_entry->getPath()).c_str());
        return PERF_NEXT_;
    }
    return _act(verdict, true);
}

uint8_t ZyrdtiFileFinderContext::_performEmptyDirectory() {
    return _act(_rules.examineEmptyDirectory(_place(), {_entry.get(), _entrySpecifier, _entryName, false}), true);
}

uint8_t ZyrdtiFileFinderContext::_act(const Verdict& verdict, bool asDirectory) {
    RecordKind kind;
    // The name counts as a path when it carries the relative path, which _performSingleFile leaves
    // out for a lone source file.
    kind.pathSpecifier = _entryPathSpecifier;
    kind.relativeSpecifier = _entryPathSpecifier;
    kind.includesName = _entryPathSpecifier && _includeSourceDirectoryName;
    switch (verdict.action) {
        case Verdict::SKIP_:
            return PERF_NEXT_;
        case Verdict::REPORT_SKIP_:
            return _handleSkip(_entry.get(), _entrySpecifier, verdict.reason);
        case Verdict::DESCEND_:
            // Leaves _entry where it is, because the child context clones it in its constructor.
            return PERF_NEW_CTX_;
        case Verdict::OFFER_LINK_:
            // True for a link that leads to a folder, so the record tells such a link from one to
            // a file.
            kind.asDirectory = asDirectory;
            kind.asLink = true;
            break;
        case Verdict::OFFER_FILE_:
            kind.asDevice = verdict.asDevice;
            kind.asSpecial = verdict.asSpecial;
            break;
        case Verdict::OFFER_EMPTY_DIRECTORY_:
            kind.asDirectory = true;
            break;
    }
    // Moves the inner file out of _entry, which is an empty shell afterwards. The record is kept
    // so that _entryFile can still answer with a usable file if offering it fails.
    _entryRecord = _createFile(std::move(*_entry), _entrySpecifier, verdict.linkTarget, kind);
    return _offerFile(_entryRecord);
}

void ZyrdtiFileFinderContext::_setEntry(std::unique_ptr<ZyrFile> entry) {
    _entry = std::move(entry);
    // Dropped together with the old entry; otherwise _entryFile could answer with the file of the
    // entry before.
    _entryRecord.reset();
}

const ZyrFile* ZyrdtiFileFinderContext::_entryFile() const {
    // The record is itself a ZyrFile, so it stands in for an entry whose inner file it has taken
    // over.
    if (_entry != nullptr && !_entry->isSubstantial() && _entryRecord) return _entryRecord.get();
    return _entry.get();
}

// Markers.

bool ZyrdtiFileFinderContext::_hasNoApplicationIOFiles() const {
    // The manager is used without a check here and in the marker tests, as both constructors have
    // already refused a null one.
    const ZyrdtiManager& manager = *_manager;
    return manager.isNoApplicationIO() &&
           (manager.getNoApplicationIONumberOfFiles() != 0 || manager.getNoApplicationIOFileSize() != 0);
}

bool ZyrdtiFileFinderContext::_requireEnterDirectory() const {
    // Stays true over several steps: _enterIssued is set only when the folder's own marker goes
    // out, after the implied ones.
    if (_entryCount > 0 || _enterIssued) return false;
    if (_hasNoApplicationIOFiles()) return false;
    if (_parent == nullptr && _hasValidPattern()) return false;
    const ZyrdtiManager& manager = *_manager;
    return manager.isUseFileFilterHandler() || manager.isUseProperCopyAndSync() || manager.isSyncExRsyncCompatible();
}

bool ZyrdtiFileFinderContext::_requireExitDirectory() const {
    // A folder with no counted entry has nothing to leave. Counting and _exitIssued together give
    // at most one exit marker per context.
    if (_entryCount == 0 || _directoryItselfOffered || _exitIssued) return false;
    if (_hasNoApplicationIOFiles()) return false;
    if (_parent == nullptr && _hasValidPattern()) return false;
    const ZyrdtiManager& manager = *_manager;
    if (manager.isUseFileFilterHandler() || manager.isSyncExRsyncCompatible()) return true;
    // Outside the filter handler and rsync-compatible modes the exit marker is there for folder
    // times alone, so it is sent only when these are preserved on exit and folders are not exempt.
    if (!manager.isPreserveFileAttributesTimestampsOnDirectoryExit() ||
        manager.isPreserveFileAttributesTimestampsNoDirectory()) {
        return false;
    }
    return manager.isPreserveFileAttributesAll() || manager.isPreserveFileAttributesTimestamps();
}

bool ZyrdtiFileFinderContext::_requireEnterDirectoryImplied() const {
    const ZyrdtiManager& manager = *_manager;
    // Used by single-file sources, which have no folder marker of their own. Folder walks reach
    // the same queue through _performEnterDirectory.
    return _entryCount == 0 && !_enterPaths.empty() && !_hasNoApplicationIOFiles() &&
           manager.isSyncExRsyncCompatible() && manager.isSyncExRelative();
}

bool ZyrdtiFileFinderContext::_requireExitDirectoryImplied() const {
    const ZyrdtiManager& manager = *_manager;
    return _entryCount > 0 && !_exitPaths.empty() && !_hasNoApplicationIOFiles() && manager.isSyncExRsyncCompatible() &&
           manager.isSyncExRelative();
}

uint8_t ZyrdtiFileFinderContext::_performEnterDirectory() {
    const uint8_t implied = _performDirectoryImplied(_enterPaths, _enterSpecifiers, true);
    // Each call sends one marker. With "a" and "a/b" implied, two steps send those, and only the
    // third finds the queue empty, sets _enterIssued and sends the folder's own marker.
    if (implied != PERF_DO_NOT_ANYTHING_) return implied;
    _enterIssued = true;
    // A source folder's own entry asks to be resumed when the earlier run's
    // record shows the receiving side took it: a receiving side without that
    // record reads from it whether the earlier run made the destination of
    // the folder or went into it (ZyrdtiManagerSourceFolderEntry.cpp).
    const bool resumed = _parent == nullptr && _includeSourceDirectoryName &&
                         _checkManager().wasSourceFolderEnteredBefore(_walkedFile->getPath(), _sourceIndex);
    return _offerMarker(*_walkedFile, withoutTrailingSeparator(_relativePath), true, resumed);
}

uint8_t ZyrdtiFileFinderContext::_performExitDirectory() {
    // The implied queue is emptied first here too, one marker per step, before _exitIssued is set.
    const uint8_t implied = _performDirectoryImplied(_exitPaths, _exitSpecifiers, false);
    if (implied != PERF_DO_NOT_ANYTHING_) return implied;
    _exitIssued = true;
    return _offerMarker(*_walkedFile, withoutTrailingSeparator(_relativePath), false);
}

uint8_t ZyrdtiFileFinderContext::_performDirectoryImplied(std::deque<std::string>& paths,
                                                          std::deque<std::string>& specifiers, bool enter) {
    // PERF_DO_NOT_ANYTHING_ tells the caller that no marker was left and that it may send its own.
    if (paths.empty() || specifiers.empty()) return PERF_DO_NOT_ANYTHING_;
    const std::string path = paths.back();
    const std::string specifier = specifiers.back();
    // Taken off before the offer: should the offer be refused, the record is kept as pending, and
    // a path still in the queue would be sent twice.
    paths.pop_back();
    specifiers.pop_back();
    const std::string directoryPath = withoutTrailingSeparator(path);
    // An absolute path is used as it stands; otherwise the root prefix goes in front, so "/srv/"
    // and "a" give "/srv/a".
    const ZyrFile directory(!directoryPath.empty() && directoryPath[0] == '/' ? directoryPath
                                                                              : _rootPrefix + directoryPath);
    return _offerMarker(directory, withoutTrailingSeparator(specifier), enter);
}

uint8_t ZyrdtiFileFinderContext::_offerMarker(const ZyrFile& file, const std::string& specifier, bool enter,
                                              bool resumed) {
    RecordKind kind;
    kind.pathSpecifier = true;
    kind.relativeSpecifier = true;
    kind.asDirectory = true;
    kind.directoryEnter = enter;
    kind.directoryExit = !enter;
    kind.includesName = _includeSourceDirectoryName;
    // The file is cloned, since the record takes over the inner file it is given and the walk
    // still needs its own.
    const ZyrdtiFileRef marker = _createFile(ZyrFile(&file), specifier, "", kind);
    // Set before the marker is offered: once it is queued, other modules may already be reading
    // the request. Markers go straight to __offerFile, past the output record lookup and the
    // attaching of pending directories.
    if (resumed) {
        marker->setResumeRequest(true);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "offer_file dir_enter %s, resume_request=1", safe(file.getPath()).c_str());
    }
    return __offerFile(marker);
}

// Records.

ZyrdtiFileRef ZyrdtiFileFinderContext::_createFile(ZyrFile&& file, const std::string& specifier,
                                                   const std::string& linkTarget, const RecordKind& kind) {
    // Each record draws the next sequence number here, markers and skip records included, so
    // records are numbered in the order the walk makes them.
    ZyrdtiManager& manager = _checkManager();
    try {
        return ZyrdtiFile::createInstance(std::move(file), manager.nextSequence(), specifier, linkTarget,
                                          kind.pathSpecifier, kind.relativeSpecifier, kind.asDirectory, kind.asLink,
                                          kind.asDevice, kind.asSpecial, _sourceIndex, kind.directoryEnter,
                                          kind.directoryExit, kind.includesName);
    } catch (const sefo::_rt::SefoException& e) {
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    }
}

uint8_t ZyrdtiFileFinderContext::_offerFile(const ZyrdtiFileRef& file) {
    ZyrdtiManager& manager = _checkManager();
    if (manager.hasOutputRecordFinder()) {
        const std::unique_ptr<ZyrdtOutputRecord> record = manager.findOutputRecord(file->getPath(), _sourceIndex);
        const std::string result = record ? record->getResult() : "";
        // A file recorded as "OK", in any letter case, is reported complete and never queued. Its
        // context keeps its pending directories for the next file that is really sent.
        if (boost::iequals(result, "OK")) {
            manager.notifyFileCompleted(file.get(), 1, record.get());
            return PERF_NEXT_;
        }
        if (boost::iequals(result, "NG") || boost::iequals(result, "SW") || boost::iequals(result, "ST")) {
            // Only "ST" asks for a resume; "NG" and "SW" are offered from the beginning, as is a
            // file without a record.
            file->setResumeRequest(boost::iequals(result, "ST"));
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "offer_file NG/SW/ST %s, resume_request=%d",
                          safe(file->getPath()).c_str(), file->isResumeRequest() ? 1 : 0);
        } else {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "offer_file ---- %s", safe(file->getPath()).c_str());
        }
    }
    for (ZyrdtiFileFinderContext* context = this; context != nullptr && context->_pendingDirectory;
         context = context->_parent) {
        // The first file offered takes the pending directories of its own folder and those above,
        // nearest first: a file in "a/b" gets "b", then "a", then the root. The loop may stop at a
        // context that has handed its own over, because the ones above it were emptied in the same
        // pass. release() passes the ownership on to the file.
        file->addDirectory(context->_pendingDirectory.release());
    }
    return __offerFile(file);
}

uint8_t ZyrdtiFileFinderContext::__offerFile(const ZyrdtiFileRef& file) {
    if (_queue == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    // Clears both slots, so a record still waiting in one would be lost; perform() therefore
    // places it before any step that offers another.
    _notAccepted.reset();
    _notQueued.reset();
    if (!_checkManager().putFile(file.get())) {
        // Which slot holds the record tells _performPending where to go on: one in _notAccepted
        // still needs the manager, one in _notQueued only the queue.
        _notAccepted = file;
        return PERF_PENDING_;
    }
    _onAccepted(*file);
    if (!_queue->offer(file.get())) {
        _notQueued = file;
        return PERF_PENDING_;
    }
    _onQueued(*file);
    return PERF_NEXT_;
}

// The file waits from the moment the manager knows it, before the queue
// hands it on: once queued, the next modules may carry it further (read,
// supplied) before this thread runs again, and a later waiting would set
// its state back.
void ZyrdtiFileFinderContext::_onAccepted(const ZyrdtiFile& file) {
    _statistics.updateOnFileOfferedForWaiting(file.getFileSize());
    // The cast is needed because the manager's notice takes a record it may change.
    _checkManager().notifyFileWaiting(const_cast<ZyrdtiFile*>(&file));
}

void ZyrdtiFileFinderContext::_onQueued(const ZyrdtiFile& file) {
    std::string kinds;
    // Several kinds can apply at once: an enter marker is logged as "dir, dir_enter".
    const auto add = [&kinds](bool applies, const char* kind) {
        if (!applies) return;
        if (!kinds.empty()) kinds += ", ";
        kinds += kind;
    };
    add(file.isToPerformAsDirectory(), "dir");
    add(file.isToPerformAsLink(), "symlink");
    add(file.isToPerformAsDevice(), "dev");
    add(file.isToPerformAsSpecial(), "special");
    add(file.isDirectoryEnter(), "dir_enter");
    add(file.isDirectoryExit(), "dir_exit");
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "offer_file pushed %s, path=%s [%s]", safe(file.getSpecifier()).c_str(),
                  safe(file.getPath()).c_str(), kinds.c_str());
}

bool ZyrdtiFileFinderContext::_performPending() {
    // Returns false while a record is still held back, and true when both slots are empty.
    if (_notAccepted) {
        if (!_checkManager().putFile(_notAccepted.get())) return false;
        _onAccepted(*_notAccepted);
        // Changes slots once the manager has accepted, so that a full queue does not make the next
        // call put the same file a second time.
        _notQueued = std::move(_notAccepted);
    }
    if (_notQueued) {
        if (!_queue->offer(_notQueued.get())) return false;
        // Moved out first, which leaves the slot empty while the local reference keeps the record
        // alive for the log line.
        const ZyrdtiFileRef queued = std::move(_notQueued);
        _onQueued(*queued);
    }
    return true;
}

uint8_t ZyrdtiFileFinderContext::_offerFailure(const ZyrFile& file, uint16_t reason) {
    return _handleSkip(&file, file.getPath(), reason);
}

uint8_t ZyrdtiFileFinderContext::_handleSecurityException(const ZyrFile* file, uint16_t reason) {
    // One such failure ends the context, so a second is not reported.
    if (_securityFailureIssued) return PERF_END_;
    _securityFailureIssued = true;
    // A directory below a source that cannot be listed is named as the
    // peer knows it, not by this side's path.
    if (file == nullptr && _parent != nullptr)
        return _endAfter(_handleSkip(_walkedFile.get(), withoutTrailingSeparator(_relativePath), reason));
    // A source that leads out of the roots is named by where it lies: named
    // as written, with a ".." that climbs out of the root, the peer would
    // refuse the name for its climb (0xA003), which tells a folder there
    // from a file or nothing (0xAFFE).
    if (file == nullptr && reason == ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT)
        return _endAfter(_handleSkip(_walkedFile.get(), _walkedFile->getNormalizedAbsolutePath(), reason));
    // A known entry is reported by its path; with none at hand, the walked file itself is
    // reported.
    return _endAfter(_offerFailure(file != nullptr ? *file : *_walkedFile, reason));
}

uint8_t ZyrdtiFileFinderContext::_endAfter(uint8_t result) {
    // Only a placed record turns into the end. PERF_PENDING_ has to get through, or the caller
    // would close the context with the failure record still unsent.
    return result == PERF_NEXT_ ? PERF_END_ : result;
}

uint8_t ZyrdtiFileFinderContext::_handleSkip(const ZyrFile* file, const std::string& specifier, uint16_t reason) {
    RecordKind kind;
    kind.pathSpecifier = true;
    // A skip travels as a record like any other, through the manager and the queue, and so keeps
    // its place among the files. It is built on a clone, which leaves the entry or walked file
    // intact.
    const ZyrdtiFileRef record = _createFile(ZyrFile(file != nullptr ? file : _walkedFile.get()), specifier, "", kind);
    // Must be set before the offer, since the record may be picked up as soon as it is queued.
    record->setAbortReason(reason);
    return __offerFile(record);
}

}  // namespace _zyr::driver::transfer::initiator
