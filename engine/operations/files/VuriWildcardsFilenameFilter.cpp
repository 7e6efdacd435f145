/*
 * Turns the wildcard tail of a path specifier into a regular expression and lists the names in one
 * directory that match it. preparePattern comes first and leaves the expression and the base
 * specifier that the rest reads. The listing then runs in one of two ways: loadWildcardsPattern
 * walks the parent through a ZyrFile iterator read with hasNext and createNext, while listBeneath
 * opens a directory stream read with nextName. getSpecifier puts the base back in front of a name
 * found either way.
 */
#include "engine/operations/files/VuriWildcardsFilenameFilter.h"

#include <fcntl.h>
#include <unistd.h>

#include "engine/operations/driver/VuriManager.h"
#include "engine/operations/files/VuriPathResolver.h"

#include "engine/runtime/ZyrFile.h"
#include "engine/runtime/ZyruWildcard.h"
#include "engine/runtime/string.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

using _zyr::_rt::ZyrFile;
using _zyr::util::ZyruWildcard;

namespace _zyr::driver {

namespace {
constexpr const char* kClazz = "_zyr::driver::VuriWildcardsFilenameFilter";
}

VuriWildcardsFilenameFilter::~VuriWildcardsFilenameFilter() {
    _m_destruct();
}

// Ends both kinds of listing but leaves _regex and _baseSpecifier as they stand. It can be called
// repeatedly: _listing is nulled after closedir, so the destructor does not close the same stream
// twice.
void VuriWildcardsFilenameFilter::_m_destruct() {
    _directory.reset();
    if (_listing != nullptr) ::closedir(_listing);
    _listing = nullptr;
}

// False for every name until a pattern has been prepared, so an unprepared filter lets nothing
// through.
bool VuriWildcardsFilenameFilter::accept(const ZyrFile&, const std::string& name) {
    return _regex && ZyruWildcard::matchesWithRegex(name, *_regex);
}

bool VuriWildcardsFilenameFilter::loadWildcardsPattern(const std::string& pattern, const std::string& specifier,
                                                       const ZyrFile& file) {
    _SEFOLogDebug(kClazz, 0, __LINE__, "load_wcard_pattern pattern %s specifier %s file %s wcard_it_ %p ...",
                  pattern.c_str(), specifier.c_str(), file.getPath().c_str(), static_cast<void*>(_directory.get()));
    if (!preparePattern(pattern, specifier)) return false;
    std::unique_ptr<ZyrFile> directory(file.createParent());
    if (!directory) {
        // preparePattern has already stored the expression by now; dropping it makes accept and
        // nextName match nothing after this failure.
        _regex.reset();
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__,
                                                      "The given path specifier has no directory (" + specifier + ").");
    }
    _directory = std::move(directory);
    // The iterator is given this object as its filter, so the filter has to stay at its address
    // while the listing runs.
    _directory->resetDirectoryIterator(this);
    _SEFOLogDebug(kClazz, 0, __LINE__, "load_wcard_pattern done (base_specifier %s wcard_it_ %p).",
                  _baseSpecifier.c_str(), static_cast<void*>(_directory.get()));
    return true;
}

bool VuriWildcardsFilenameFilter::preparePattern(const std::string& pattern, const std::string& specifier) {
    // Any earlier listing ends before the pattern is looked at, so a call that returns false or
    // throws leaves nothing to list.
    _m_destruct();
    if (!ZyruWildcard::hasWildcards(pattern)) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "load_wcard_pattern skipped [no_wcard].");
        return false;
    }
    std::string base = specifier;
    if (!_zyr::_rt::tstring_replace_tail(base, pattern, "")) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "load_wcard_pattern skipped_to_throw [cannot_replace_tail] (%s pattern %s).",
                      specifier.c_str(), pattern.c_str());
        throw sefo::_rt::SefoIllegalArgumentException(
            kClazz, __LINE__,
            "The given path specifier dose not contain the given pattern at the tail (" + specifier +
                ", pattern=" + pattern + ").");
    }
    const std::string expression = ZyruWildcard::makeRegexAsWildcard(pattern);
    // Compiled into a local first, so that _regex and _baseSpecifier change together, and only
    // once the tail and the expression have both passed.
    std::shared_ptr<const boost::regex> regex;
    try {
        regex = std::make_shared<const boost::regex>(expression);
    } catch (const boost::regex_error&) {
        // The pattern comes from the user or the peer: a bad argument.
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__,
                                                      "The given pattern is invalid (" + pattern + ").");
    }
    _regex = std::move(regex);
    _baseSpecifier = base;
    return true;
}

bool VuriWildcardsFilenameFilter::listBeneath(VuriManager& manager, const std::string& directory) {
    int fd = -1;
    try {
        // Resolving, creating the file and opening it can each throw; the catch below turns a
        // SefoException from any of them into false, with a log line.
        std::unique_ptr<ZyrFile> file(ZyrFile::createInstance(VuriPathResolver::resolve(directory)));
        fd = manager.openBeneath(*file, O_RDONLY | O_DIRECTORY | O_NOFOLLOW, 0, false);
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(kClazz, 0, __LINE__, "The directory of a pattern cannot be listed (%s).", e.getMessages().c_str());
        return false;
    }
    if (_listing != nullptr) ::closedir(_listing);
    // On success the stream owns the descriptor and closedir closes it. When fdopendir fails, the
    // descriptor is still ours and is closed below.
    _listing = fd < 0 ? nullptr : ::fdopendir(fd);
    if (_listing == nullptr) {
        if (fd >= 0) ::close(fd);
        return false;
    }
    return true;
}

// name is also the working buffer: it is overwritten by entries that do not match, so its content
// means something only when the result is true.
bool VuriWildcardsFilenameFilter::nextName(std::string& name) {
    if (_listing == nullptr || !_regex) return false;
    while (const dirent* entry = ::readdir(_listing)) {
        name = entry->d_name;
        if (name != "." && name != ".." && ZyruWildcard::matchesWithRegex(name, *_regex)) return true;
    }
    return false;
}

// The descriptor still belongs to the stream: the caller must not close it, and it ends with the
// next listBeneath, preparePattern or _m_destruct.
int VuriWildcardsFilenameFilter::directoryDescriptor() const {
    return _listing != nullptr ? ::dirfd(_listing) : -1;
}

bool VuriWildcardsFilenameFilter::hasNext() {
    return _directory && _directory->hasNext();
}

ZyrFile* VuriWildcardsFilenameFilter::createNext() {
    return _directory ? _directory->createNext() : nullptr;
}

std::string VuriWildcardsFilenameFilter::getSpecifier(const std::string& name) const {
    _SEFOLogDebug(kClazz, 0, __LINE__, "get_specifier fname %s base_specifier %s ...", name.c_str(),
                  _baseSpecifier.c_str());
    const std::string specifier = _baseSpecifier + name;
    _SEFOLogDebug(kClazz, 0, __LINE__, "get_specifier done (%s).", specifier.c_str());
    return specifier;
}

}  // namespace _zyr::driver
