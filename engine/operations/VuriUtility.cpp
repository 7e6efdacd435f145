#include "engine/operations/VuriUtility.h"

#include <time.h>

#include <memory>

#include "engine/operations/VuriException.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/runtime/owners-and-modes/ZyruUnixGroupMapList.h"
#include "engine/runtime/owners-and-modes/ZyruUnixModeModifierList.h"
#include "engine/runtime/owners-and-modes/ZyruUnixOwnerMapList.h"
#include "engine/runtime/ZyruWildcard.h"
#include "engine/runtime/string.h"
#include "sefo/_std/log.h"
#include "sefo/_std/umask/umask.h"
#include "sefo/_std/uprof/uprof.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoStdException.h"

using _zyr::_rt::ZyrFile;
using _zyr::util::ZyruUnixGroupMapList;
using _zyr::util::ZyruUnixModeModifier;
using _zyr::util::ZyruUnixModeModifierList;
using _zyr::util::ZyruUnixOwnerMapList;
using sefo::io::SefoFileAttributes;

namespace _zyr::driver {

namespace {

constexpr const char* kClazz = "_zyr::driver::VuriUtility";

template <typename List>
bool nonEmpty(const List* list) {
    return list != nullptr && !list->empty();
}

template <typename List>
bool applyFirstMapping(SefoFileAttributes* attributes, const List* maps, bool mappingFlag) {
    if (attributes == nullptr || maps == nullptr) {
        return false;
    }
    maps->resetIterator();
    while (maps->hasNext()) {
        if (maps->getNext().makeMapping(*attributes, !mappingFlag)) {
            return true;
        }
    }
    return false;
}

// The attributes as they now stand (owner and group mapped, the mode given),
// restricted to the given presence flags, in a record read back from its
// packed form: the values came from the peer, so saving them follows the
// rules of a received record (no symbolic link followed at the path, set-id
// bits dropped). Size and device numbers are never applied and not carried.
void loadCurrentAttributes(const SefoFileAttributes& from, uint32_t flags, uint16_t mode, SefoFileAttributes& into) {
    flags &= ~(SefoFileAttributes::ATTR_SIZE | SefoFileAttributes::ATTR_DEVICE);
    const char* ownerName = from.getOwnerNamePtr();
    const uint16_t ownerLength = ownerName != nullptr ? from.getOwnerNameLength() : 0;
    if (ownerLength == 0) {
        flags &= ~SefoFileAttributes::ATTR_OWNER_NAME;
    }
    const char* groupName = from.getGroupNamePtr();
    const uint16_t groupLength = groupName != nullptr ? from.getGroupNameLength() : 0;
    if (groupLength == 0) {
        flags &= ~SefoFileAttributes::ATTR_GROUP_NAME;
    }
    struct timespec accessTime {};
    struct timespec modificationTime {};
    struct timespec changeTime {};
    from.getATime(&accessTime);
    from.getMTime(&modificationTime);
    from.getCTime(&changeTime);
    SefoFileAttributes values;
    values.loadAttributes(flags, mode, from.getUID(), from.getGID(), &accessTime, &modificationTime, &changeTime,
                          static_cast<uint64_t>(changeTime.tv_sec), from.getWinAttributes(),
                          from.getType() == SefoFileAttributes::TYPE_LSTAT, ownerLength != 0 ? ownerName : nullptr,
                          ownerLength, groupLength != 0 ? groupName : nullptr, groupLength);
    into.load(values.getType(), values.getBufferPtr(), values.getLength());
}

uint16_t currentMode(const ZyrFile& file) {
    SefoFileAttributes attributes;
    file.readAttributes(attributes, true);
    return attributes.getMode();
}

}  // namespace

bool VuriUtility::hasWildcards(const std::string& text) {
    return _zyr::util::ZyruWildcard::hasWildcards(text);
}

std::string VuriUtility::makeRegexAsWildcard(const std::string& wildcard) {
    return _zyr::util::ZyruWildcard::makeRegexAsWildcard(wildcard);
}

bool VuriUtility::matchesWithRegex(const std::string& text, const boost::regex& expression) {
    return _zyr::util::ZyruWildcard::matchesWithRegex(text, expression);
}

bool VuriUtility::isDirectoryEmpty(ZyrFile& directory) {
    if (!directory.exists()) {
        return false;
    }
    directory.resetDirectoryIterator();
    while (directory.hasNext()) {
        std::unique_ptr<ZyrFile> entry(directory.createNext());
        if (!entry) {
            break;
        }
        const std::string name = entry->getName();
        if (_zyr::_rt::tcscasecmp(name.c_str(), ".") != 0 && _zyr::_rt::tcscasecmp(name.c_str(), "..") != 0) {
            directory.abortDirectoryIterator();
            return false;
        }
    }
    return true;
}

namespace {
// The named user's home directory from the user database, empty when there
// is no such user.
std::string homeDirectoryOf(const std::string& user) {
    size_t length = 0;
    if (user.find('\0') != std::string::npos || Sefo_get_uprof_home_dir(user.c_str(), nullptr, &length) != 1) {
        return std::string();
    }
    std::string home(length, '\0');
    if (Sefo_get_uprof_home_dir(user.c_str(), home.data(), &length) != 0) return std::string();
    home.resize(length);
    return home;
}
}  // namespace

std::string VuriUtility::replaceTildeAsHomeDirectory(const std::string& path, const std::string& homeDirectory) {
    if (path.empty() || path[0] != '~') return path;
    const size_t end = path.find('/');
    const std::string user = path.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    if (user.empty()) return homeDirectory + path.substr(1);
    // "~name": that user's home; an unknown name stays as written, as a
    // shell leaves it.
    const std::string home = homeDirectoryOf(user);
    if (home.empty()) return path;
    return end == std::string::npos ? home : home + path.substr(end);
}

ZyrFile* VuriUtility::createFileWithHomeAndWorkDir(const std::string& path, const std::string& homeDirectory,
                                                   const std::string& workingDirectory) {
    std::unique_ptr<ZyrFile> file(ZyrFile::createInstance(replaceTildeAsHomeDirectory(path, homeDirectory)));
    if (file->isRelative()) {
        if (workingDirectory.empty()) {
            throw VuriException(kClazz, __LINE__, true);
        }
        file.reset(ZyrFile::createInstance(workingDirectory, file->getPath()));
    }
    return file.release();
}

bool VuriUtility::includesPathUnderDirectoryTree(const std::string& path, const std::string& root) {
    _SEFOLogDebug(kClazz, 0, __LINE__, "include_path_under_dir_tree root=%s path_checked=%s ...", root.c_str(),
                  path.c_str());
    if (!root.empty() && path.compare(0, root.size(), root) != 0) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "include_path_under_dir_tree not_included [not_match_at_head].");
        return false;
    }
    if (path == root) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "include_path_under_dir_tree included [ident_path].");
        return true;
    }
    if (root == "/") {
        _SEFOLogDebug(kClazz, 0, __LINE__, "include_path_under_dir_tree included [in_abs_root].");
        return true;
    }
    const std::string rest = path.substr(root.size());
    _SEFOLogDebug(kClazz, 0, __LINE__, "include_path_under_dir_tree unmatched_part %s", rest.c_str());
    if (rest[0] == '/') {
        _SEFOLogDebug(kClazz, 0, __LINE__, "include_path_under_dir_tree included [child_path].");
        return true;
    }
    _SEFOLogDebug(kClazz, 0, __LINE__, "include_path_under_dir_tree not_included [not_start_with_path_sep].");
    return false;
}

void VuriUtility::modifyFileAttributes(const ZyrFile& file, uint8_t kind, const uint8_t* buffer, uint64_t length,
                                       bool all, bool mode, bool ownerAndGroup, bool timestamps, bool winAttributes,
                                       bool executability, bool executabilityFromBaseMode, uint16_t baseMode,
                                       bool owner, bool group, bool modificationTime, bool accessTime, bool changeTime,
                                       const ZyruUnixOwnerMapList* ownerMaps, const ZyruUnixGroupMapList* groupMaps,
                                       bool mappingFlag, const ZyruUnixModeModifierList* modifiers, bool isDirectory,
                                       bool& modeModified, bool setIdBits, int descriptor, const struct stat* known,
                                       int directory) {
    // The path as given: a lexically normalised form can name another file
    // when a component is a symbolic link ("link/../x").
    const auto save = [&file, descriptor, known, directory](SefoFileAttributes& attributes, bool& modeChanged) {
        if (descriptor >= 0) {
            attributes.save(descriptor, file.getPath(), modeChanged, known);
        } else if (directory >= 0) {
            const std::string& path = file.getPath();
            attributes.saveAt(directory, path.substr(path.rfind('/') + 1), path, modeChanged, known);
        } else {
            attributes.save(file.getPath(), modeChanged);
        }
    };
    bool ignored = false;
    // On the stack, each of them: a file a transfer writes comes here.
    SefoFileAttributes received(kind, buffer, length);
    _SEFOLogDebug(kClazz, 0, __LINE__, "mod_fattr orig %s", received.getDescription().c_str());
    _SEFOLogDebug(kClazz, 0, __LINE__,
                  "mod_fattr opts all=%d, mode=%d, og=%d, ts=%d, wa=%d, exe=%d(%d/%o), o=%d, g=%d, mt=%d, at=%d, "
                  "ct=%d, umap=%d, gmap=%d, mods=%d",
                  all, mode, ownerAndGroup, timestamps, winAttributes, executability, executabilityFromBaseMode,
                  static_cast<unsigned>(baseMode), owner, group, modificationTime, accessTime, changeTime,
                  nonEmpty(ownerMaps), nonEmpty(groupMaps), nonEmpty(modifiers));

    const bool takeOwner = ownerAndGroup || owner;
    const bool takeGroup = ownerAndGroup || group;
    if (takeOwner) {
        _makeOwnerMapping(&received, ownerMaps, mappingFlag);
    }
    if (takeGroup) {
        _makeGroupMapping(&received, groupMaps, mappingFlag);
    }
    const bool hasMode = received.hasAttribute(SefoFileAttributes::ATTR_MODE);
    uint16_t newMode = received.getMode();
    if (mode && hasMode && nonEmpty(modifiers)) {
        newMode = _makeModeModification(newMode, *modifiers, isDirectory, _getUmask(isDirectory), 0);
    }

    // The mapped names and ids and the modified mode are what gets written,
    // not the form as it arrived.
    SefoFileAttributes current;
    loadCurrentAttributes(received, received.getFlags(), newMode, current);
    _SEFOLogDebug(kClazz, 0, __LINE__, "mod_fattr ugm_applied %s", current.getDescription().c_str());

    if (all) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "mod_fattr modify");
        modeModified = true;
        current.setPreserveSetIdBits(setIdBits);
        save(current, ignored);
        return;
    }

    modeModified = mode;
    uint32_t flags = 0;
    auto take = [&current, &flags](bool asked, uint32_t bit) {
        if (asked && current.hasAttribute(bit)) {
            flags |= bit;
        }
    };
    take(mode, SefoFileAttributes::ATTR_MODE);
    if (executability && hasMode) {
        flags |= SefoFileAttributes::ATTR_MODE_EXECNISE;
    }
    take(takeOwner, SefoFileAttributes::ATTR_UID);
    take(takeGroup, SefoFileAttributes::ATTR_GID);
    take(timestamps || modificationTime, SefoFileAttributes::ATTR_MTIME);
    take(timestamps || accessTime, SefoFileAttributes::ATTR_ATIME);
    take(timestamps || changeTime, SefoFileAttributes::ATTR_CTIME);
    take(winAttributes, SefoFileAttributes::ATTR_WIN_ATTRIBUTES);
    take((flags & SefoFileAttributes::ATTR_UID) != 0, SefoFileAttributes::ATTR_OWNER_NAME);
    take((flags & SefoFileAttributes::ATTR_GID) != 0, SefoFileAttributes::ATTR_GROUP_NAME);

    SefoFileAttributes chosen;
    loadCurrentAttributes(current, flags, newMode, chosen);
    if (executabilityFromBaseMode && chosen.hasAttribute(SefoFileAttributes::ATTR_MODE_EXECNISE)) {
        chosen.setExecniseBaseMode(baseMode);
    }
    _SEFOLogDebug(kClazz, 0, __LINE__, "mod_fattr created&modify %s", chosen.getDescription().c_str());
    chosen.setPreserveSetIdBits(setIdBits);
    save(chosen, executability ? modeModified : ignored);
}

void VuriUtility::modifyMode(const ZyrFile& file, const SefoFileAttributes* source, bool substitute, bool plus,
                             bool minus, uint32_t substituteMode, uint32_t plusMode, uint32_t minusMode,
                             const ZyruUnixModeModifierList* modifiers, bool isDirectory, bool umaskAfterCalculation,
                             uint16_t sourceUmask, uint16_t modifierUmask) {
    const uint16_t umask = _getUmask(isDirectory);
    const uint16_t sourceMask = static_cast<uint16_t>(~(sourceUmask | umask));
    const bool withSource = source != nullptr && source->hasAttribute(SefoFileAttributes::ATTR_MODE);
    _SEFOLogDebug(kClazz, 0, __LINE__,
                  "mod_mode sub=%d(%o)/plus=%d(%o)/minus=%d(%o)/mod=%d(%zu), src=%d(%o), umasks[%04o, src=%04o, "
                  "mod=%04o, umask_after_calc=%d]",
                  substitute, substituteMode, plus, plusMode, minus, minusMode, nonEmpty(modifiers),
                  modifiers != nullptr ? modifiers->size() : size_t{0}, withSource,
                  withSource ? static_cast<unsigned>(source->getMode()) : 0u, static_cast<unsigned>(umask),
                  static_cast<unsigned>(sourceUmask), static_cast<unsigned>(modifierUmask), umaskAfterCalculation);
    if (!nonEmpty(modifiers) && !substitute && !plus && !minus) {
        return;
    }
    const uint16_t start = withSource ? static_cast<uint16_t>(source->getMode() & sourceMask) : currentMode(file);
    file.writeUnixModes(computeMode(start, substitute, plus, minus, substituteMode, plusMode, minusMode, modifiers,
                                    isDirectory, umaskAfterCalculation, modifierUmask));
}

uint16_t VuriUtility::computeMode(uint16_t start, bool substitute, bool plus, bool minus, uint32_t substituteMode,
                                  uint32_t plusMode, uint32_t minusMode, const ZyruUnixModeModifierList* modifiers,
                                  bool isDirectory, bool umaskAfterCalculation, uint16_t modifierUmask) {
    const uint16_t umask = _getUmask(isDirectory);
    const uint16_t finalMask = umaskAfterCalculation ? static_cast<uint16_t>(~umask) : 0xFFFF;
    uint16_t newMode = start;
    if (nonEmpty(modifiers)) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "mod_mode modifiers_orig %04o", static_cast<unsigned>(start));
        newMode = _makeModeModification(start, *modifiers, isDirectory, umask, modifierUmask) & finalMask;
        _SEFOLogDebug(kClazz, 0, __LINE__, "mod_mode modifiers_modify %04o", static_cast<unsigned>(newMode));
    } else if (substitute) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "mod_mode subst_input %o", substituteMode);
        _SEFOLogDebug(kClazz, 0, __LINE__, "mod_mode subst_orig %o", static_cast<unsigned>(start));
        newMode = static_cast<uint16_t>(((start & 0xF000) | (substituteMode & 07777)) & finalMask);
        _SEFOLogDebug(kClazz, 0, __LINE__, "mod_mode subst_modify %o", static_cast<unsigned>(newMode));
    } else if (plus || minus) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "mod_mode plus/minus_input %o/%o", plusMode, minusMode);
        _SEFOLogDebug(kClazz, 0, __LINE__, "mod_mode plus/minus_orig %o", static_cast<unsigned>(start));
        uint32_t bits = start & 07777;
        if (plus) {
            bits |= plusMode & 07777;
        }
        if (minus) {
            bits &= ~minusMode;
        }
        newMode = static_cast<uint16_t>(((start & 0xF000) | bits) & finalMask);
        _SEFOLogDebug(kClazz, 0, __LINE__, "mod_mode plus/minus_modify %o", static_cast<unsigned>(newMode));
    }
    return newMode;
}

void VuriUtility::modifyOwnerGroup(const ZyrFile& file, bool ownerByNumber, bool groupByNumber, bool ownerByName,
                                   bool groupByName, uint32_t uid, uint32_t gid, const std::string& ownerName,
                                   const std::string& groupName) {
    _SEFOLogDebug(kClazz, 0, __LINE__, "mod_owner_group opts %d, %d, %d, %d", ownerByNumber, groupByNumber, ownerByName,
                  groupByName);
    if (!ownerByNumber && !groupByNumber && !ownerByName && !groupByName) {
        return;
    }
    const bool keepOwner = !ownerByNumber && !ownerByName;
    const bool keepGroup = !groupByNumber && !groupByName;
    SefoFileAttributes current;
    if (keepOwner || keepGroup) {
        file.readAttributes(current, true);
    }
    uint32_t newUid = keepOwner ? current.getUID() : 0;
    uint32_t newGid = keepGroup ? current.getGID() : 0;
    computeOwnerGroup(ownerByNumber, groupByNumber, ownerByName, groupByName, uid, gid, ownerName, groupName, newUid,
                      newGid);
    _SEFOLogDebug(kClazz, 0, __LINE__, "mod_owner_group modify (uid=%u, gid=%u) ...", newUid, newGid);
    file.writeUnixOwners(newUid, newGid);
}

void VuriUtility::computeOwnerGroup(bool ownerByNumber, bool groupByNumber, bool ownerByName, bool groupByName,
                                    uint32_t uid, uint32_t gid, const std::string& ownerName,
                                    const std::string& groupName, uint32_t& newUid, uint32_t& newGid) {
    if (ownerByNumber) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "mod_owner_group uid_number=%u.", uid);
        newUid = uid;
    } else if (ownerByName) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "mod_owner_group uid_string=%s.", ownerName.c_str());
        uid_t found = 0;
        gid_t ownGroup = 0;
        if (Sefo_uprof_get_uid(ownerName.c_str(), &found, &ownGroup) != 0) {
            throw sefo::_rt::SefoStdException(kClazz, __LINE__);
        }
        newUid = found;
    }
    if (groupByNumber) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "mod_owner_group gid_number=%u.", gid);
        newGid = gid;
    } else if (groupByName) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "mod_owner_group gid_string=%s.", groupName.c_str());
        gid_t found = 0;
        if (Sefo_uprof_get_gid(groupName.c_str(), &found) != 0) {
            throw sefo::_rt::SefoStdException(kClazz, __LINE__);
        }
        newGid = found;
    }
}

void VuriUtility::modifyWin32ReadOnlyFromFileAttributes(const ZyrFile&, uint8_t, const uint8_t*, uint64_t) {}

uint16_t VuriUtility::_makeModeModification(uint16_t mode, const ZyruUnixModeModifierList& modifiers, bool isDirectory,
                                            uint16_t umask, uint16_t fixedUmask) {
    modifiers.resetIterator();
    while (modifiers.hasNext()) {
        mode = _applyModeModifier(mode, modifiers.getNext(), isDirectory, umask, fixedUmask);
    }
    return mode;
}

void VuriUtility::_makeModeModification(SefoFileAttributes& attributes, const ZyruUnixModeModifierList& modifiers,
                                        bool isDirectory, uint16_t umask, uint16_t fixedUmask) {
    attributes.replaceMode(_makeModeModification(attributes.getMode(), modifiers, isDirectory, umask, fixedUmask));
}

uint16_t VuriUtility::_applyModeModifier(uint16_t mode, const ZyruUnixModeModifier& modifier, bool isDirectory,
                                         uint16_t umask, uint16_t fixedUmask) {
    if ((modifier.hasFlags(ZyruUnixModeModifier::FLAG_DIRECTORIES_ONLY) && !isDirectory) ||
        (modifier.hasFlags(ZyruUnixModeModifier::FLAG_FILES_ONLY) && isDirectory)) {
        return mode;
    }
    const uint16_t affected = modifier.getMask() != 0 ? static_cast<uint16_t>(modifier.getMask() & ~fixedUmask)
                                                      : static_cast<uint16_t>(07777 & ~fixedUmask & ~umask);
    // Each set bit of a copied class gives that bit to all three classes.
    auto copyClass = [mode](unsigned read, unsigned write, unsigned execute) {
        return static_cast<uint16_t>(((mode & read) ? 0444 : 0) | ((mode & write) ? 0222 : 0) |
                                     ((mode & execute) ? 0111 : 0));
    };
    const bool conditionalExecute = modifier.hasFlags(ZyruUnixModeModifier::FLAG_CONDITIONAL_EXECUTE);
    const bool copyUser = modifier.hasFlags(ZyruUnixModeModifier::FLAG_COPY_USER);
    const bool copyGroup = modifier.hasFlags(ZyruUnixModeModifier::FLAG_COPY_GROUP);
    const bool copyOthers = modifier.hasFlags(ZyruUnixModeModifier::FLAG_COPY_OTHERS);
    uint16_t permissions = 0;
    if (conditionalExecute && (mode & 0111) != 0) {
        permissions = 0111;
    }
    if (copyUser) {
        permissions |= copyClass(0400, 0200, 0100);
    }
    if (copyGroup) {
        permissions |= copyClass(040, 020, 010);
    }
    if (copyOthers) {
        permissions |= copyClass(04, 02, 01);
    }
    permissions |= modifier.getModifier();
    _SEFOLogDebug(kClazz, 0, __LINE__,
                  "apply_mod_modifier mask=%04o, modifier=%04o, %d%d%d%d, umasks[%04o, fixed=%04o]",
                  static_cast<unsigned>(affected), static_cast<unsigned>(permissions), conditionalExecute, copyUser,
                  copyGroup, copyOthers, static_cast<unsigned>(umask), static_cast<unsigned>(fixedUmask));

    const uint16_t bits = permissions & affected;
    uint8_t operations[ZyruUnixModeModifier::MAX_OPERATIONS];
    modifier.getOperations(operations);
    for (uint8_t operation : operations) {
        if (operation == 0) {
            break;
        }
        switch (operation) {
            case ZyruUnixModeModifier::OPERATION_ASSIGN:
                mode = static_cast<uint16_t>(bits | (mode & ~affected));
                _SEFOLogDebug(kClazz, 0, __LINE__, "apply_mod_modifier subst, mode=%04o", static_cast<unsigned>(mode));
                break;
            case ZyruUnixModeModifier::OPERATION_ADD:
                mode = static_cast<uint16_t>(bits | mode);
                _SEFOLogDebug(kClazz, 0, __LINE__, "apply_mod_modifier plus, mode=%04o", static_cast<unsigned>(mode));
                break;
            case ZyruUnixModeModifier::OPERATION_REMOVE:
                mode = static_cast<uint16_t>(mode & ~bits);
                _SEFOLogDebug(kClazz, 0, __LINE__, "apply_mod_modifier minus, mode=%04o", static_cast<unsigned>(mode));
                break;
            default:
                throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
        }
        _SEFOLogDebug(kClazz, 0, __LINE__, "apply_mod_modifier applied, mode=%04o", static_cast<unsigned>(mode));
    }
    return mode;
}

bool VuriUtility::_makeOwnerMapping(SefoFileAttributes* attributes, const ZyruUnixOwnerMapList* maps,
                                    bool mappingFlag) {
    return applyFirstMapping(attributes, maps, mappingFlag);
}

bool VuriUtility::_makeGroupMapping(SefoFileAttributes* attributes, const ZyruUnixGroupMapList* maps,
                                    bool mappingFlag) {
    return applyFirstMapping(attributes, maps, mappingFlag);
}

uint16_t VuriUtility::_getUmask(bool isDirectory) {
    uint16_t umask = Sefo_umask_get();
    if (isDirectory && Sefo_umask_has_extra_dumask()) {
        umask |= Sefo_umask_get_extra_dumask();
    } else if (!isDirectory && Sefo_umask_has_extra_fumask()) {
        umask |= Sefo_umask_get_extra_fumask();
    }
    return umask;
}

}  // namespace _zyr::driver
