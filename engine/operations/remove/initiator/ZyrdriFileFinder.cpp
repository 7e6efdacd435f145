#include "engine/operations/remove/initiator/ZyrdriFileFinder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/VuriException.h"
#include "engine/operations/files/VuriOperationPaths.h"
#include "engine/operations/files/VuriPathResolver.h"
#include "engine/operations/files/VuriSafeName.h"
#include "engine/operations/VuriUtility.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/ZyrFile.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace _zyr::driver::remove::initiator {

using P = VuriOperationPaths;
using R = _zyr::proto::msg::ZyrpReasonCodes;
using B = VuriRemoveOptionBits;

namespace {
constexpr const char* NOT_FOUND = "Any files specified are not found at a file finder.";
constexpr const char* IS_DIRECTORY = "The target is directory.";

bool lstatOf(const std::string& path, struct stat& st) {
    return ::lstat(path.c_str(), &st) == 0;
}
}  // namespace

ZyrdriFileFinder::Level::~Level() {
    if (directory != nullptr) ::closedir(directory);
}

ZyrdriFileFinder::ZyrdriFileFinder(ZyrdriManager& manager)
    : VuriSignalledWorker(CLAZZ_, VuriRemoveWire::MODULE_1_, manager.signal(), BOUND_,
                          "You have a security error during finding files at a file or a directory"),
      _manager(manager) {
    _setManager(&manager);
}

ZyrdriFileFinder::~ZyrdriFileFinder() {
    shutdown();
}

bool ZyrdriFileFinder::_abort(uint16_t reason, const char* message) {
    const bool started = _manager.abort(reason);
    if (started && message != nullptr) _SEFOLogInfo(CLAZZ_, 0, __LINE__, "%s", message);
    return started;
}

uint8_t ZyrdriFileFinder::_step() {
    if (_pending != nullptr) {
        if (!_manager.putFile(_pending.get())) return STEP_WAIT_;
        _manager.fileFound();
        // Told before the requester can take it.
        _manager.notifyFileWaiting(_pending.get());
        _manager.waiting().offer(_pending.release());
        return STEP_PROGRESS_;
    }
    if (!_levels.empty()) return _walkStep();
    if (_listing) return _takeMatch();
    return _takeTarget();
}

std::shared_ptr<const VuriRemoveDirectory> ZyrdriFileFinder::_identify(
    const std::string& path, int fd, std::shared_ptr<const VuriRemoveDirectory> parent) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return nullptr;
    auto directory = std::make_shared<VuriRemoveDirectory>();
    directory->path = path;
    directory->device = st.st_dev;
    directory->inode = st.st_ino;
    directory->parent = std::move(parent);
    return directory;
}

std::shared_ptr<const VuriRemoveDirectory> ZyrdriFileFinder::_openDirectory(const std::string& path) {
    int fd = -1;
    try {
        std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(VuriPathResolver::resolve(path)));
        fd = _manager.openBeneath(*file, O_RDONLY | O_DIRECTORY | O_NOFOLLOW, 0, false);
    } catch (const sefo::_rt::SefoException&) {
        return nullptr;
    }
    auto directory = _identify(path, fd);
    if (fd >= 0) ::close(fd);
    return directory;
}

uint8_t ZyrdriFileFinder::_takeMatch() {
    std::string name;
    if (!_filter.nextName(name)) {
        _listing = false;
        _listingDirectory.reset();
        _filter._m_destruct();
        return STEP_PROGRESS_;
    }
    return _takeNamed(Named{P::join(_listingDirectory->path, name), _filter.getSpecifier(name), _listingIndex, true,
                            _listingDirectory});
}

uint8_t ZyrdriFileFinder::_takeTarget() {
    ZyrdriTarget target;
    bool finished = false;
    if (!_manager.nextTarget(target, finished)) {
        if (!finished) return STEP_WAIT_;
        _SEFOLogDebug(CLAZZ_, 0, __LINE__, "Finder finished.");
        _manager.onModuleFinished(VuriRemoveWire::MODULE_1_, VuriManager::MODULE_RESULT_FINISHED_, getState());
        return STEP_FINISHED_;
    }
    _index = target.index;
    if (target.unresolved) {
        _abort(R::REASON_FILE_NOT_FOUND, NOT_FOUND);
        return STEP_PROGRESS_;
    }
    if (target.synthetic) return _takeSynthetic(target);
    bool pattern = false;
    try {
        pattern = _filter.preparePattern(P::lastName(target.path), target.specifier);
    } catch (const sefo::_rt::SefoIllegalArgumentException&) {
        // A name that is no valid pattern (an unbalanced "[") fails alone.
        _pending.reset(_makeFile(target.path, target.specifier, false, false, true));
        _pending->abortReason = R::REASON_FILE_NOT_FOUND;
        return STEP_PROGRESS_;
    }
    if (!pattern) return _takeNamed(Named{target.path, target.specifier, target.index, false, nullptr});
    // Only the entries of the pattern's own directory match, each taken as
    // if it had been named; a directory the roots refuse is not listed, and
    // the pattern fails as one entry.
    const std::string directory = P::parent(target.path);
    if (const uint16_t refusal = _manager.acquireDirectory(directory)) {
        _filter._m_destruct();
        _pending.reset(_makeFile(target.path, target.specifier, false, false, true));
        _pending->abortReason = refusal;
        return STEP_PROGRESS_;
    }
    // A directory that cannot be listed: nothing matches.
    if (!_filter.listBeneath(_manager, directory)) return STEP_PROGRESS_;
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "construct find_at %s", VuriSafeName::escape(directory).c_str());
    _listingDirectory = _identify(directory, _filter.directoryDescriptor());
    if (_listingDirectory == nullptr) {
        _filter._m_destruct();
        return STEP_PROGRESS_;
    }
    _listing = true;
    _listingIndex = target.index;
    return STEP_PROGRESS_;
}

uint8_t ZyrdriFileFinder::_takeNamed(const Named& named) {
    _index = named.index;
    struct stat st {};
    const std::string name = P::lastName(named.path);
    const bool special = name == "." || name == "..";
    // A name given outside the roots is refused before it is looked at, so
    // that the refusal tells nothing of what is there; a match lies in a
    // directory the roots granted already, and a place the roots cannot
    // tell (a name too long on the way) is looked at first, so that it is
    // told as not found when nothing is there.
    uint16_t refusal = 0;
    bool granted = false;
    if (!special && named.directory == nullptr) {
        try {
            refusal = _manager.acquireEntry(named.path);
            granted = true;
        } catch (const VuriException&) {}
    }
    if (refusal != R::REASON_FILE_OUT_OF_DOC_ROOT) {
        // A match is looked at in the directory listed.
        const bool found = named.directory != nullptr
                               ? ::fstatat(_filter.directoryDescriptor(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
                               : lstatOf(named.path, st);
        if (special || !found) {
            if (named.matched) return STEP_PROGRESS_;
            _abort(R::REASON_FILE_NOT_FOUND, NOT_FOUND);
            return STEP_PROGRESS_;
        }
        if (!granted) refusal = _manager.acquireEntry(named.path);
    }
    if (refusal != 0) {
        _pending.reset(_makeFile(named.path, named.specifier, false, S_ISDIR(st.st_mode), true));
        _pending->abortReason = refusal;
        return STEP_PROGRESS_;
    }
    // The directory the entry is removed from, as it is now; a measuring
    // run opens nothing to remove.
    std::shared_ptr<const VuriRemoveDirectory> directory = named.directory;
    if (directory == nullptr && !_manager.isNoApplicationIO()) {
        directory = _openDirectory(P::parent(named.path));
        if (directory == nullptr) {
            if (named.matched) return STEP_PROGRESS_;
            _abort(R::REASON_FILE_NOT_FOUND, NOT_FOUND);
            return STEP_PROGRESS_;
        }
    }
    if (!S_ISDIR(st.st_mode)) return _takeNamedFile(named, name, st, std::move(directory));
    return _takeNamedFolder(named, std::move(directory));
}

uint8_t ZyrdriFileFinder::_takeNamedFile(const Named& named, const std::string& name, const struct stat& st,
                                         std::shared_ptr<const VuriRemoveDirectory> directory) {
    if (!named.matched && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        _abort(R::REASON_FILE_NOT_FOUND, NOT_FOUND);
        return STEP_PROGRESS_;
    }
    // A match is an entry of the pattern's directory, found at "./name".
    if (!named.matched)
        _SEFOLogDebug(CLAZZ_, 0, __LINE__, "construct find_at %s", VuriSafeName::escape(named.path).c_str());
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "perform_file file found_at %s (%s, r=%s%s)",
                  VuriSafeName::escape(named.path).c_str(), VuriSafeName::escape(name).c_str(),
                  named.matched ? "./" : "", VuriSafeName::escape(name).c_str());
    _pending.reset(_makeFile(named.path, named.specifier, false, false, _canWrite(named.path)));
    _pending->directory = directory;
    return STEP_PROGRESS_;
}

uint8_t ZyrdriFileFinder::_takeNamedFolder(const Named& named, std::shared_ptr<const VuriRemoveDirectory> directory) {
    if (!_manager.hasOption(B::RECURSIVE_)) {
        const bool empty = VuriOperationPaths::isDirectoryNotFollowing(named.path) &&
                           _manager.hasOption(B::DELETE_EMPTY_DIRECTORY_) && [&] {
                               std::unique_ptr<_zyr::_rt::ZyrFile> dir(_zyr::_rt::ZyrFile::createInstance(named.path));
                               return VuriUtility::isDirectoryEmpty(*dir);
                           }();
        if (!empty) {
            if (named.matched) {
                // One match that is a directory fails alone.
                _pending.reset(_makeFile(named.path, named.specifier, false, true, true));
                _pending->abortReason = R::REASON_IS_DIR;
            } else {
                _abort(R::REASON_IS_DIR, IS_DIRECTORY);
            }
            return STEP_PROGRESS_;
        }
    }
    auto level = std::make_unique<Level>();
    level->path = named.path;
    level->relative = "./";
    level->up = std::move(directory);
    _top = named.path;
    _pushLevel(std::move(level));
    return STEP_PROGRESS_;
}

uint8_t ZyrdriFileFinder::_takeSynthetic(const ZyrdriTarget& target) {
    const ZyrdriNoApplicationIOTarget& synthetic = *target.synthetic;
    if (const uint16_t refusal = _manager.acquireEntry(target.path)) {
        _pending.reset(_makeFile(target.path, target.specifier, false, synthetic.isDirectory(), true));
        _pending->abortReason = refusal;
        return STEP_PROGRESS_;
    }
    if (!synthetic.isDirectory()) {
        _pending.reset(_makeFile(target.path, target.specifier, false, false, true));
        return STEP_PROGRESS_;
    }
    // Its files make it no empty directory.
    if (!_manager.hasOption(B::RECURSIVE_)) {
        _abort(R::REASON_IS_DIR, IS_DIRECTORY);
        return STEP_PROGRESS_;
    }
    auto level = std::make_unique<Level>();
    level->path = target.path;
    level->relative = "./";
    level->syntheticFiles = synthetic.numberOfFiles;
    _top = target.path;
    _pushLevel(std::move(level));
    return STEP_PROGRESS_;
}

void ZyrdriFileFinder::_pushLevel(std::unique_ptr<Level> level) {
    // The levels above the new one are the walk's suspended ones.
    const size_t suspended = _levels.size();
    const Level* pushed = level.get();
    if (suspended == 0) {
        _SEFOLogDebug(CLAZZ_, 0, __LINE__, "construct find_at %s", VuriSafeName::escape(pushed->path).c_str());
        _levels.push_back(std::move(level));
        _SEFOLogDebug(CLAZZ_, 0, __LINE__, "perform new_ctx created (stack=%zu, ctx=%p).", suspended,
                      static_cast<const void*>(pushed));
        return;
    }
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "construct find_at %s (%s)", VuriSafeName::escape(pushed->path).c_str(),
                  VuriSafeName::escape(pushed->relative).c_str());
    _levels.push_back(std::move(level));
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "perform new_child_ctx created (stack=%zu, ctx=%p).", suspended,
                  static_cast<const void*>(pushed));
}

void ZyrdriFileFinder::_startLevel(Level& level) {
    level.started = true;
    if (level.syntheticFiles != 0) {
        _advance(level);
        return;
    }
    int fd = -1;
    if (_levels.size() == 1) {
        // A directory swapped for a link to outside since it was looked at
        // fails as the finder's error, as one that cannot be opened does.
        try {
            std::unique_ptr<_zyr::_rt::ZyrFile> file(
                _zyr::_rt::ZyrFile::createInstance(VuriPathResolver::resolve(level.path)));
            fd = _manager.openBeneath(*file, O_RDONLY | O_DIRECTORY | O_NOFOLLOW, 0, false);
        } catch (const sefo::_rt::SefoException& e) {
            throw VuriException(CLAZZ_, __LINE__, &e, uint16_t{0});
        }
    } else {
        const Level& parent = *_levels[_levels.size() - 2];
        fd = ::openat(::dirfd(parent.directory), P::lastName(level.path).c_str(),
                      O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Reached from the one above, which may have been moved out of the
        // roots meanwhile: nothing is listed there.
        std::string granted;
        if (fd >= 0 && _manager.acquireOpenDirectory(fd, granted) != 0) {
            ::close(fd);
            throw VuriException(CLAZZ_, __LINE__, "The directory lies outside the document roots: " + level.path,
                                uint16_t{0});
        }
    }
    if (fd < 0) throw VuriException(CLAZZ_, __LINE__, "The directory cannot be opened: " + level.path, uint16_t{0});
    level.node = _identify(level.path, fd, level.up);
    if (level.node == nullptr) {
        ::close(fd);
        throw VuriException(CLAZZ_, __LINE__, "The directory cannot be read: " + level.path, uint16_t{0});
    }
    level.directory = ::fdopendir(fd);
    if (level.directory == nullptr) {
        ::close(fd);
        throw VuriException(CLAZZ_, __LINE__, "The directory cannot be read: " + level.path, uint16_t{0});
    }
    _advance(level);
}

void ZyrdriFileFinder::_advance(Level& level) {
    level.next.clear();
    if (level.syntheticFiles != 0) {
        if (level.syntheticNext < level.syntheticFiles)
            level.next = ZyrdriNoApplicationIOTarget::entryName(level.syntheticNext++);
        return;
    }
    while (const dirent* entry = ::readdir(level.directory)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        level.next = name;
        return;
    }
}

uint8_t ZyrdriFileFinder::_walkStep() {
    Level& level = *_levels.back();
    try {
        if (!level.started) _startLevel(level);
    } catch (const VuriException& e) {
        if (_manager.abort(R::REASON_FIND_FILE_ERROR))
            _SEFOLogInfo(CLAZZ_, 0, __LINE__,
                         "You have an error during finding files at a file or a directory (%s, %s).",
                         level.relative.c_str(), e.what());
        _levels.clear();
        return STEP_PROGRESS_;
    }
    const bool every = _manager.hasOption(B::PROMPT_EVERY_);
    if (!level.next.empty()) return _takeEntry(level, every);
    if (!level.taken) return _offerLevelItself(level);
    if (level.selfOffered || level.exited || (!every && !level.askOnExit)) return _finishLevel();
    _pending.reset(_makeDirectoryRecord(level, false));
    return STEP_PROGRESS_;
}

uint8_t ZyrdriFileFinder::_takeEntry(Level& level, bool every) {
    if (!level.taken && !level.entered && (every || !_canWrite(level.path))) {
        _pending.reset(_makeDirectoryRecord(level, true));
        return STEP_PROGRESS_;
    }
    level.taken = true;
    const std::string name = level.next;
    _advance(level);
    const std::string path = P::join(level.path, name);
    const std::string specifier = level.relative + name;
    struct stat st {};
    if (level.syntheticFiles != 0)
        st.st_mode = S_IFREG;
    else if (::fstatat(::dirfd(level.directory), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return STEP_PROGRESS_;
    if (S_ISDIR(st.st_mode)) {
        if (path.size() > MAXIMUM_PATH_) {
            // Too deep to be removed: reported, never passed over.
            _pending.reset(_makeFile(path, specifier + "/", true, true, true));
            _pending->abortReason = R::REASON_DELETE_ERROR;
            return STEP_PROGRESS_;
        }
        if (!_manager.hasOption(B::RECURSIVE_)) {
            _SEFOLogDebug(CLAZZ_, 0, __LINE__, "perform_child_dir skipped [no_recursive] (%s).",
                          VuriSafeName::escape(path).c_str());
            return STEP_PROGRESS_;
        }
        _SEFOLogDebug(CLAZZ_, 0, __LINE__, "perform_child_dir dir found_at %s (%s)", VuriSafeName::escape(path).c_str(),
                      VuriSafeName::escape(specifier).c_str());
        auto child = std::make_unique<Level>();
        child->path = path;
        child->relative = specifier + "/";
        child->up = level.node;
        _pushLevel(std::move(child));
        return STEP_PROGRESS_;
    }
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "perform_file file found_at %s (%s, r=%s)", VuriSafeName::escape(path).c_str(),
                  VuriSafeName::escape(name).c_str(), VuriSafeName::escape(specifier).c_str());
    const bool writable = S_ISLNK(st.st_mode) || _canWrite(path);
    VuriRemoveFile* file = _makeFile(path, specifier, true, false, writable);
    _pending.reset(file);
    file->lastInDirectory = level.next.empty();
    if (file->lastInDirectory) _collectParents(*file);
    return STEP_PROGRESS_;
}

uint8_t ZyrdriFileFinder::_offerLevelItself(Level& level) {
    level.taken = true;
    level.selfOffered = true;
    if (!_manager.hasOption(B::DELETE_EMPTY_DIRECTORY_) && !_manager.hasOption(B::RECURSIVE_)) {
        _SEFOLogDebug(CLAZZ_, 0, __LINE__, "perform_empty_dir skipped [no_delete_empty_dir] (%s).",
                      VuriSafeName::escape(level.path).c_str());
        return STEP_PROGRESS_;
    }
    // The named directory itself has no name of its own beneath it.
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "perform_empty_dir empty_dir found_at %s (%s, r=%s)",
                  VuriSafeName::escape(level.path).c_str(), _levels.size() == 1 ? "" : "./",
                  VuriSafeName::escape(level.relative).c_str());
    VuriRemoveFile* file = _makeFile(level.path, level.relative, true, true, _canWrite(level.path));
    _pending.reset(file);
    file->lastInDirectory = _levels.size() >= 2 && _levels[_levels.size() - 2]->next.empty();
    _collectParents(*file);
    return STEP_PROGRESS_;
}

uint8_t ZyrdriFileFinder::_finishLevel() {
    const void* finished = _levels.back().get();
    _levels.pop_back();
    // The level above, if any, goes on; the rest stay suspended.
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "Context finished (stack=%u, ctx=%p).",
                  static_cast<unsigned>(_levels.empty() ? 0 : _levels.size() - 1), finished);
    return STEP_PROGRESS_;
}

VuriRemoveFile* ZyrdriFileFinder::_makeFile(const std::string& path, const std::string& specifier, bool relative,
                                            bool asDirectory, bool writable) {
    VuriRemoveFileFacts facts;
    facts.sequence = _manager.nextSequence();
    facts.targetIndex = _index;
    facts.specifier = specifier;
    facts.pathSpecifier = relative;
    facts.relativeSpecifier = relative;
    facts.deleteAsDirectory = asDirectory;
    facts.requireInteractivePermission = !writable;
    facts.writeProtected = !writable;
    auto* file = new VuriRemoveFile(std::move(facts));
    file->path = path;
    file->top = relative ? _top : std::string();
    if (relative && !_levels.empty()) {
        // An entry of the level, or the level's directory itself.
        const Level& level = *_levels.back();
        file->directory = path == level.path ? level.up : level.node;
    }
    file->noRecursiveRemove = !_levels.empty() && _levels.back()->noRecursiveRemove;
    return file;
}

VuriRemoveFile* ZyrdriFileFinder::_makeDirectoryRecord(const Level& level, bool enter) {
    Level& own = *_levels.back();
    if (enter) {
        own.entered = true;
        const bool writable = _canWrite(level.path);
        own.noRecursiveRemove = !writable;
        own.askOnExit = !writable;
    } else {
        own.exited = true;
    }
    VuriRemoveFile* file = _makeFile(level.path, level.relative, true, true, !own.noRecursiveRemove);
    file->facts().requireInteractivePermission = own.noRecursiveRemove;
    file->facts().writeProtected = own.askOnExit;
    file->facts().directoryEnter = enter;
    file->facts().directoryExit = !enter;
    return file;
}

void ZyrdriFileFinder::_collectParents(VuriRemoveFile& file) const {
    if (!_manager.hasOption(B::RECURSIVE_) || _levels.size() < 2) return;
    for (size_t i = _levels.size() - 1; i-- > 0;) {
        const Level& ancestor = *_levels[i];
        if (!ancestor.next.empty()) return;
        file.parentsToRemove.push_back(ancestor.path);
    }
}

bool ZyrdriFileFinder::_canWrite(const std::string& path) const {
    // A measuring run asks about nothing.
    return _manager.isNoApplicationIO() || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace _zyr::driver::remove::initiator
