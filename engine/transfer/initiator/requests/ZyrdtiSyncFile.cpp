/*
 * Maps a specifier the peer names onto a local path of one source and loads the sync file from
 * that path. A source sent as a directory is matched by the head its entries carry, which
 * ZyrdtiSourceBelow works out, and one sent as a file by its exact name. Both ways end in
 * _setMapped, where a false result means that this source does not fit and another may be tried.
 */
#include "engine/transfer/initiator/requests/ZyrdtiSyncFile.h"

#include "engine/runtime/string.h"
#include "engine/transfer/reading/ZyrdtAllocation.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/initiator/sources/ZyrdtiSource.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoFile.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::initiator::ZyrdtiSyncFile";

// Where a directory source lands with relative paths, as the walk names it:
// what follows the "/./" marker of the path as it was given, else the whole
// of that path (an absolute one without its leading "/"); no closing
// separator.
std::string impliedDirectoryOf(const ZyrdtiSource& source) {
    const bool relative = source.hasRelativePathFile() && source.getRelativePathFile().isRelative();
    const std::string given = sefo::io::SefoFile::normalizeTrailingDirectorySeparator(
        relative ? source.getRelativePathFile().getPath() : source.getPath(), false);
    const size_t marker = given.find("/./");
    // The marker's three characters are skipped: /data/./a/b has it at index 5, so a/b remains.
    if (marker != std::string::npos) return given.substr(marker + 3);
    return relative || given.empty() || given[0] != '/' ? given : given.substr(1);
}
}  // namespace

ZyrdtiSyncFile* ZyrdtiSyncFile::createInstance(uint32_t sequence, const std::string& specifier) {
    return allocateOrThrow(CLAZZ, __LINE__, [&] { return new ZyrdtiSyncFile(sequence, specifier); });
}

ZyrdtiSyncFile::ZyrdtiSyncFile(uint32_t sequence, std::string specifier)
    : ZyrdtSyncFile(sequence, std::move(specifier)) {}

ZyrdtiSyncFile::~ZyrdtiSyncFile() = default;

// Throws until the index has been fixed, so a source index that _setMapped merely noted is not
// handed out as final.
uint32_t ZyrdtiSyncFile::getFixedSourceIndex() const {
    if (!_sourceIndexFixed) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _sourceIndex;
}

// Chooses what a specifier must begin with. A relative transfer uses the implied directory; if
// that is empty, or the transfer is not relative, a source path ending in a separator takes
// specifiers whole, and any other source puts its own name first, so a source named photos gives
// the head ./photos/.
ZyrdtiSourceBelow ZyrdtiSourceBelow::of(const ZyrdtiSource& source, bool relative) {
    ZyrdtiSourceBelow below;
    const std::string implied = relative ? impliedDirectoryOf(source) : std::string();
    if (!implied.empty()) {
        below.head = "./" + implied + "/";
    } else if (sefo::io::SefoFile::endsWithSeparator(source.getPath())) {
        below.whole = true;
    } else {
        below.head = "./" + source.getName() + "/";
    }
    // The closing separator goes because _mapBelow puts its own between this path and the rest.
    below.local = sefo::io::SefoFile::normalizeTrailingDirectorySeparator(source.getNormalizedPath(), false);
    return below;
}

// Works out the directory mapping anew on each call; setSourceBelow takes one already made, which
// suits many queries against the same source.
bool ZyrdtiSyncFile::setSource(const ZyrdtiSource& source, bool asDirectory, bool relative) {
    if (!asDirectory) return _setMapped(source, nullptr);
    const ZyrdtiSourceBelow below = ZyrdtiSourceBelow::of(source, relative);
    return _setMapped(source, &below);
}

bool ZyrdtiSyncFile::setSourceBelow(const ZyrdtiSource& source, const ZyrdtiSourceBelow& below) {
    return _setMapped(source, &below);
}

// The path is mapped before anything is stored, so a source that does not fit leaves the file and
// its source index as they were.
bool ZyrdtiSyncFile::_setMapped(const ZyrdtiSource& source, const ZyrdtiSourceBelow* below) {
    try {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_src specifier %s src %s ...",
                      ZyrdtSafeName::escape(getSpecifier()).c_str(), ZyrdtSafeName::escape(source.getPath()).c_str());
        std::string local;
        if (!(below != nullptr ? _mapBelow(*below, local) : _mapAsFile(source, local))) return false;
        _loadFile(local);
        // An index fixed earlier wins over that of the source matched now.
        if (!_sourceIndexFixed) _sourceIndex = source.getIndex();
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_src done (%s).", ZyrdtSafeName::escape(local).c_str());
        return true;
    } catch (sefo::_rt::SefoException& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, &e);
    }
}

// With head ./photos/ and local /data/photos, the specifier ./photos/a.jpg leaves a.jpg and gives
// /data/photos/a.jpg. The head's closing separator keeps ./photosold/a.jpg from matching, and also
// ./photos without one. A specifier equal to the head leaves nothing to append and maps onto the
// source folder itself.
bool ZyrdtiSyncFile::_mapBelow(const ZyrdtiSourceBelow& below, std::string& local) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "can_set_src_as_dir ...");
    const std::string& specifier = getSpecifier();
    const bool headed = !below.whole && specifier.compare(0, below.head.size(), below.head) == 0;
    if (!below.whole && !headed) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "can_set_src_as_dir skipped [head_not_matched, maybe_out_of_transfer].");
        return false;
    }
    const std::string relative = headed ? specifier.substr(below.head.size()) : specifier;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "can_set_src_as_dir done (%s).", ZyrdtSafeName::escape(relative).c_str());
    // Built in place: asked for every entry of the peer's destination.
    const std::string inSource = relative.empty() ? std::string() : _zyr::_rt::tcut_curdir_description(relative);
    local.reserve(below.local.size() + 1 + inSource.size());
    local.assign(below.local);
    if (!inSource.empty()) local.append(1, '/').append(inSource);
    return true;
}

bool ZyrdtiSyncFile::_mapAsFile(const ZyrdtiSource& source, std::string& local) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "can_set_src_as_file ...");
    const std::string name = source.getName();
    const std::string nameInCurrentDirectory = "./" + name;
    // Only the bare name, or that name after "./", matches: a file source named a.txt takes a.txt
    // and ./a.txt but not ./sub/a.txt.
    if (!source.isFile(false) || (getSpecifier() != name && getSpecifier() != nameInCurrentDirectory)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_src skipped [spec_src_name_not_match, name %s, name_in_curdir %s].",
                      ZyrdtSafeName::escape(name).c_str(), ZyrdtSafeName::escape(nameInCurrentDirectory).c_str());
        return false;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "can_set_src_as_file done.");
    local = source.getNormalizedPath();
    return true;
}

}  // namespace _zyr::driver::transfer::initiator
