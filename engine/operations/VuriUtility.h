#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include <boost/regex_fwd.hpp>

namespace sefo::io {
class SefoFileAttributes;
}

namespace _zyr::_rt {
class ZyrFile;
}

namespace _zyr::util {
class ZyruUnixGroupMapList;
class ZyruUnixModeModifier;
class ZyruUnixModeModifierList;
class ZyruUnixOwnerMapList;
}  // namespace _zyr::util

namespace _zyr::driver {

// Helpers the drivers share: wildcards, home and working directories of paths,
// directory trees, and applying received file attributes with owner and
// group maps and chmod-style mode modifiers. Every operation is static; a null list means an empty one.
class VuriUtility {
public:
    virtual ~VuriUtility() = default;

    // The special bits of a sender's mode that an rsync-compatible new
    // entry leaves out: a directory keeps only its set-group-id bit, a file
    // none of them.
    static constexpr uint16_t MOD_RSYNC_D_STICKY_UMASK_ = 05000;
    static constexpr uint16_t MOD_RSYNC_F_STICKY_UMASK_ = 07000;

    // Wildcards, as the engine's name patterns read them.
    static bool hasWildcards(const std::string& text);
    static std::string makeRegexAsWildcard(const std::string& wildcard);
    // Whether the expression matches the whole text.
    static bool matchesWithRegex(const std::string& text, const boost::regex& expression);

    // Paths.
    // False for a missing directory; true when it holds no entry.
    static bool isDirectoryEmpty(_zyr::_rt::ZyrFile& directory);
    // A leading "~" or "~/" stands for the home directory given, a leading
    // "~name" for that user's home directory; the rest is kept. A name the
    // user database does not know leaves the path as it is.
    static std::string replaceTildeAsHomeDirectory(const std::string& path, const std::string& homeDirectory);
    // The path with its tilde replaced, resolved against the working
    // directory when relative; a new object owned by the caller. A relative
    // path without a working directory throws VuriException marked thrown by
    // another reason.
    static _zyr::_rt::ZyrFile* createFileWithHomeAndWorkDir(const std::string& path, const std::string& homeDirectory,
                                                            const std::string& workingDirectory);
    // Whether the path is the root or lies below it (an empty root holds
    // every absolute path; a root with a trailing "/" only itself).
    static bool includesPathUnderDirectoryTree(const std::string& path, const std::string& root);

    // Attributes.
    // Applies received packed attributes to the file: owner and group maps
    // first, then the mode modifiers, then either all attributes or those
    // asked for. modeModified tells whether the mode was (or may have been)
    // written. The sender's set-user-id and set-group-id bits are dropped
    // unless setIdBits is given. With a descriptor (one opened for reading or
    // writing of the file itself) the attributes go through it, and the
    // file's path only names it in messages; known is the file's status as
    // far as its owner, group and mode go, when its maker knows it
    // (SefoFileAttributes::save). Without one, directory (a descriptor of
    // the file's folder, -1 for none) takes the calls by name, on the last
    // component of the file's path, through the at-calls
    // (SefoFileAttributes::saveAt), with known as well.
    static void modifyFileAttributes(const _zyr::_rt::ZyrFile& file, uint8_t kind, const uint8_t* buffer,
                                     uint64_t length, bool all, bool mode, bool ownerAndGroup, bool timestamps,
                                     bool winAttributes, bool executability, bool executabilityFromBaseMode,
                                     uint16_t baseMode, bool owner, bool group, bool modificationTime, bool accessTime,
                                     bool changeTime, const _zyr::util::ZyruUnixOwnerMapList* ownerMaps,
                                     const _zyr::util::ZyruUnixGroupMapList* groupMaps, bool mappingFlag,
                                     const _zyr::util::ZyruUnixModeModifierList* modifiers, bool isDirectory,
                                     bool& modeModified, bool setIdBits = false, int descriptor = -1,
                                     const struct stat* known = nullptr, int directory = -1);
    // Changes the file's mode by modifiers, else by a substitute mode, else
    // by plus and minus bits; the start is the source's mode (under the
    // source umask) or the file's own.
    static void modifyMode(const _zyr::_rt::ZyrFile& file, const sefo::io::SefoFileAttributes* source, bool substitute,
                           bool plus, bool minus, uint32_t substituteMode, uint32_t plusMode, uint32_t minusMode,
                           const _zyr::util::ZyruUnixModeModifierList* modifiers, bool isDirectory,
                           bool umaskAfterCalculation, uint16_t sourceUmask, uint16_t modifierUmask);
    // The mode modifyMode writes for a file whose mode is start (start when
    // nothing is asked for).
    static uint16_t computeMode(uint16_t start, bool substitute, bool plus, bool minus, uint32_t substituteMode,
                                uint32_t plusMode, uint32_t minusMode,
                                const _zyr::util::ZyruUnixModeModifierList* modifiers, bool isDirectory,
                                bool umaskAfterCalculation, uint16_t modifierUmask);
    // Changes owner and group, each by number or by name (looked up
    // locally); the one not asked for keeps the file's current id.
    static void modifyOwnerGroup(const _zyr::_rt::ZyrFile& file, bool ownerByNumber, bool groupByNumber,
                                 bool ownerByName, bool groupByName, uint32_t uid, uint32_t gid,
                                 const std::string& ownerName, const std::string& groupName);
    // The owner and the group asked for, by number or by name, into newUid
    // and newGid; the one not asked for keeps the value given. A name that
    // does not resolve throws SefoStdException.
    static void computeOwnerGroup(bool ownerByNumber, bool groupByNumber, bool ownerByName, bool groupByName,
                                  uint32_t uid, uint32_t gid, const std::string& ownerName,
                                  const std::string& groupName, uint32_t& newUid, uint32_t& newGid);
    // The Windows read-only attribute has no meaning here: does nothing.
    static void modifyWin32ReadOnlyFromFileAttributes(const _zyr::_rt::ZyrFile& file, uint8_t kind,
                                                      const uint8_t* buffer, uint64_t length);

    // The modifiers of the list in order, each applied to the result of the
    // one before. umask is the mask in force, fixedUmask the bits never changed.
    static uint16_t _makeModeModification(uint16_t mode, const _zyr::util::ZyruUnixModeModifierList& modifiers,
                                          bool isDirectory, uint16_t umask, uint16_t fixedUmask);
    // The same on the attributes' mode, which is replaced by the result.
    static void _makeModeModification(sefo::io::SefoFileAttributes& attributes,
                                      const _zyr::util::ZyruUnixModeModifierList& modifiers, bool isDirectory,
                                      uint16_t umask, uint16_t fixedUmask);
    static uint16_t _applyModeModifier(uint16_t mode, const _zyr::util::ZyruUnixModeModifier& modifier,
                                       bool isDirectory, uint16_t umask, uint16_t fixedUmask);
    // The first mapping of the list that applies rewrites the attributes;
    // each is asked with the negated mapping flag. Answers whether one did;
    // null attributes or list: nothing happens.
    static bool _makeOwnerMapping(sefo::io::SefoFileAttributes* attributes,
                                  const _zyr::util::ZyruUnixOwnerMapList* maps, bool mappingFlag);
    static bool _makeGroupMapping(sefo::io::SefoFileAttributes* attributes,
                                  const _zyr::util::ZyruUnixGroupMapList* maps, bool mappingFlag);
    // The process umask joined with the extra directory or file umask.
    static uint16_t _getUmask(bool isDirectory);
};

}  // namespace _zyr::driver
