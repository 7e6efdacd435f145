#pragma once
// One file's attributes (mode, owner and group ids and names, times, size,
// device numbers, a Windows attribute word) with presence flags, and their
// packed big-endian form that the transfer protocol carries. A record is
// loaded from the file system, from given values or from a packed form, and
// applied to a file with save().
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

namespace sefo::io {

class SefoFileAttributes {
public:
    // Presence flags; the packed form carries the same 32-bit word.
    static constexpr uint32_t ATTR_MODE = 0x80000000u;
    static constexpr uint32_t ATTR_UID = 0x40000000u;
    static constexpr uint32_t ATTR_GID = 0x20000000u;
    static constexpr uint32_t ATTR_MTIME = 0x10000000u;
    static constexpr uint32_t ATTR_ATIME = 0x08000000u;
    static constexpr uint32_t ATTR_CTIME = 0x04000000u;
    static constexpr uint32_t ATTR_WIN_ATTRIBUTES = 0x01000000u;
    static constexpr uint32_t ATTR_SIZE = 0x00800000u;
    static constexpr uint32_t ATTR_DEVICE = 0x00400000u;
    static constexpr uint32_t ATTR_OWNER_NAME = 0x00080000u;
    static constexpr uint32_t ATTR_GROUP_NAME = 0x00040000u;
    // Mode-steering flags, consulted by save() only without ATTR_MODE.
    static constexpr uint32_t ATTR_MODE_READ = 0x00008000u;
    static constexpr uint32_t ATTR_MODE_WRITE = 0x00004000u;
    static constexpr uint32_t ATTR_MODE_EXECUTE = 0x00002000u;
    static constexpr uint32_t ATTR_MODE_EXECNISE = 0x00001000u;

    // Kinds.
    static constexpr uint8_t TYPE_EMPTY = 0;
    static constexpr uint8_t TYPE_STAT = 1;
    static constexpr uint8_t TYPE_LSTAT = 2;
    static constexpr uint8_t TYPE_WINDOWS = 5;
    static constexpr uint8_t TYPE_PACKED = 255;

    // Error policies of save().
    static constexpr uint8_t MODIFICATION_LOG = 0;
    static constexpr uint8_t MODIFICATION_RAISE = 1;
    static constexpr uint8_t MODIFICATION_RAISE_AT_END = 2;

    // Size of the fixed part of the packed form and the largest length field.
    static constexpr size_t PACKED_FIXED_LENGTH = 56;
    static constexpr size_t PACKED_MAX_LENGTH = 65535;

    SefoFileAttributes();
    SefoFileAttributes(uint8_t kind, const uint8_t* bytes, uint64_t length);
    virtual ~SefoFileAttributes();

    // The name pointers point into owned buffers; a copy would dangle.
    SefoFileAttributes(const SefoFileAttributes&) = delete;
    SefoFileAttributes& operator=(const SefoFileAttributes&) = delete;

    // Loading. Every loader first discards the previous packed form and names.
    void load(uint8_t kind, const uint8_t* bytes, uint64_t length);
    static SefoFileAttributes* createInstance(uint8_t kind, const uint8_t* bytes, uint64_t length);

    void loadAttributes(uint32_t flags, uint16_t mode, uint32_t uid, uint32_t gid, const struct timespec* atime,
                        const struct timespec* mtime, const struct timespec* ctime, uint64_t extraTime,
                        uint32_t winAttributes, bool notFollow, const char* ownerName, uint16_t ownerLength,
                        const char* groupName, uint16_t groupLength);
    static SefoFileAttributes* createByLoadAttributes(uint32_t flags, uint16_t mode, uint32_t uid, uint32_t gid,
                                                      const struct timespec* atime, const struct timespec* mtime,
                                                      const struct timespec* ctime, uint64_t extraTime,
                                                      uint32_t winAttributes, bool notFollow, const char* ownerName,
                                                      uint16_t ownerLength, const char* groupName,
                                                      uint16_t groupLength);

    void loadAsStat(const std::string& path, uint32_t loadFlags);
    static SefoFileAttributes* createByLoadStat(const std::string& path, uint32_t loadFlags);
    void loadAsLstat(const std::string& path, uint32_t loadFlags);
    static SefoFileAttributes* createByLoadLstat(const std::string& path, uint32_t loadFlags);
    // From a status already taken, by stat (follow) or by lstat.
    void loadFromStat(const struct stat& st, bool follow, uint32_t loadFlags);
    void loadMode(uint16_t mode, bool notFollow);

    // Accessors.
    uint8_t getType() const { return _kind; }
    size_t getLength() const { return _packedLength; }
    const uint8_t* getBufferPtr() const { return _packed; }
    bool hasAttribute(uint32_t bits) const { return (_flags & bits) == bits; }
    uint32_t getFlags() const { return _flags; }
    bool empty() const { return _kind == TYPE_EMPTY || _packedLength == 0 || _packed == nullptr; }
    uint16_t getMode() const;
    uint32_t getUID() const;
    uint32_t getGID() const;
    int64_t getATime(struct timespec* out) const;
    int64_t getMTime(struct timespec* out) const;
    int64_t getCTime(struct timespec* out) const;
    uint64_t getExtraTime() const { return _extraTime; }
    uint32_t getWinAttributes() const { return _winAttributes; }
    uint64_t getSize() const { return _size; }
    uint32_t getDeviceMajorMinorNumbers() const { return _device; }
    const char* getOwnerNamePtr() const { return _ownerName; }
    uint16_t getOwnerNameLength() const { return _ownerNameLength; }
    const char* getGroupNamePtr() const { return _groupName; }
    uint16_t getGroupNameLength() const { return _groupNameLength; }
    uint8_t getModificationMode() const { return _modificationMode; }
    bool isReadOnly() const;
    std::string getDescription() const;
    static std::string toModeString(uint16_t mode, bool withSpecialBits);

    // The 32-bit device-number word of the packed form holds major << 24 | minor.
    // Answers false when the device number does not fit that form.
    static bool packDeviceNumbers(dev_t device, uint32_t& packed);
    static dev_t unpackDeviceNumbers(uint32_t packed);

    // Changing a loaded record; none of these rebuilds the packed form.
    void replaceByUID(uint32_t uid);
    void replaceByGID(uint32_t gid);
    void replaceByOwnerName(const char* name, uint16_t length);
    void replaceByGroupName(const char* name, uint16_t length);
    void replaceMode(uint16_t mode);
    void setExecniseBaseMode(uint16_t baseMode);
    void setWinAttributes(uint32_t word);
    void setModificationMode(uint8_t mode) { _modificationMode = mode; }

    // Records read from a packed form came from a peer: their set-user-id and
    // set-group-id bits are applied only when this is set (default false),
    // and each only together with the owner or group it belongs to, as the
    // same record carries it and as its change succeeded.
    void setPreserveSetIdBits(bool preserve) { _preserveSetIdBits = preserve; }
    bool isPreserveSetIdBits() const { return _preserveSetIdBits; }
    // True for a record read from a packed form; save() then never follows a
    // symbolic link at the path.
    bool isReceived() const { return _received; }

    // Hooks of the file object's attribute writer.
    bool canSave() const { return true; }
    bool shouldConvert() const { return false; }
    void convert() {}

    // Applying the record to a path (the path as given).
    void save(const std::string& path);
    void save(const std::string& path, bool& modeChanged);
    // Applying it through descriptor, one opened for reading or writing (not
    // with O_PATH) of the entry path names: every call acts on the entry the
    // descriptor holds, no name is looked up, so no link is followed. The
    // path only names the entry in messages. known, when given, is the
    // entry's status as it is now as far as its owner, group and mode go
    // (its maker's look at it), taken in place of a look of its own where
    // only they are compared.
    void save(int descriptor, const std::string& path, bool& modeChanged, const struct stat* known = nullptr);
    // Applying it to the entry name (a single component) in the directory
    // held open as directory, through the at-calls on that descriptor, as
    // save(path) applies it to a path: nothing above the entry is looked up
    // again. The path only names the entry in messages. known, as for save
    // through a descriptor: the status its maker gave the entry it has just
    // put at name.
    void saveAt(int directory, const std::string& name, const std::string& path, bool& modeChanged,
                const struct stat* known = nullptr);

private:
    void _load(uint8_t kind, const uint8_t* bytes, uint64_t length);
    void _loadAttributes(uint32_t flags, uint16_t mode, uint32_t uid, uint32_t gid, const struct timespec* atime,
                         const struct timespec* mtime, const struct timespec* ctime, uint64_t extraTime,
                         uint32_t winAttributes, bool notFollow, const char* ownerName, uint16_t ownerLength,
                         const char* groupName, uint16_t groupLength);
    void _loadStat(const std::string& path, uint32_t loadFlags);
    void _loadLstat(const std::string& path, uint32_t loadFlags);
    void _loadFromStat(const struct stat& st, uint8_t kind, uint32_t loadFlags);
    void _loadXStatUsername();
    void _loadXStatGroupname();
    void _setOwnerName(const char* name, uint16_t length);
    void _setGroupName(const char* name, uint16_t length);
    void _clearOwnerName();
    void _clearGroupName();
    void _clearFlags(uint32_t bits) { _flags &= ~bits; }
    void _clearLoaded();
    void _reset();
    void _destruct();
    void _pack();
    void _unpack();
    std::string _getDescription() const;
    void _checkPacked() const;

    // Where a record is applied: the path, or with a descriptor (not -1) the
    // entry it holds, which the path then only names.
    struct Target {
        const std::string& path;
        int descriptor;
        const struct stat* known = nullptr;
        // Without a descriptor, where the calls by name look the entry up:
        // the directory (AT_FDCWD for the path) and the name in it.
        int directory = AT_FDCWD;
        const char* name = nullptr;
        const char* at() const { return name != nullptr ? name : path.c_str(); }
    };
    void _save(const Target& target, bool& modeChanged);
    // What the steps of the stat-based way share: the entry's status, when
    // one was taken or given (a failed look leaves its errno), whether it
    // is the entry's own (no link at the name), and the first failure of a
    // step, told once every step has run.
    struct StatPosixSave {
        struct stat st {};
        int statErrno = 0;
        bool held = false;
        // st was looked at here, after whatever was written to the entry
        // (not a status the caller took before).
        bool looked = false;
        int firstErrno = 0;
        std::string firstCall;
        bool statOk() const { return statErrno == 0; }
    };
    void _saveAsStatPosix(const Target& target, bool& modeChanged);
    void _saveAsStatPosixLook(const Target& target, StatPosixSave& save) const;
    // Whether the owner was written (not already the entry's); ownerKept,
    // whether the entry has the record's owner now.
    bool _saveAsStatPosixOwner(const Target& target, StatPosixSave& save, bool& ownerKept);
    // Whether the record sets the entry's mode, and to what (newMode, before
    // the set-id bits are judged).
    bool _saveAsStatPosixNewMode(const Target& target, StatPosixSave& save, uint32_t& newMode);
    void _saveAsStatPosixMode(const Target& target, StatPosixSave& save, bool ownerWritten, bool ownerKept,
                              bool& modeChanged);
    void _saveAsStatPosixTimes(const Target& target, StatPosixSave& save);
    void _saveAsLstat(const Target& target);
    [[noreturn]] void _saveAsWin(const std::string& path);
    // Whether a step of the stat-based way needs the entry's status: what
    // the record leaves out is kept from it.
    bool _saveAsStatPosixNeedsStatus() const;
    // Whether the two times (access, modification) are those st holds.
    static bool _sameTimes(const struct timespec* times, const struct stat& st);
    void _saveAsStatPosixChmod(const Target& target, uint16_t mode, bool& modeChanged, int& firstErrno,
                               std::string& firstCall);
    // False when the change failed (and was handled as the policy says).
    bool _saveAsStatPosixChown(const Target& target, uint32_t uid, uint32_t gid, int& firstErrno,
                               std::string& firstCall);
    bool _saveAsStatPosixLchown(const Target& target, uint32_t uid, uint32_t gid, int& firstErrno,
                                std::string& firstCall);
    void _saveAsStatPosixUtime(const Target& target, const struct timespec* times, int& firstErrno,
                               std::string& firstCall);
    void _saveAsStatPosixLutime(const Target& target, const struct timespec* times, int& firstErrno,
                                std::string& firstCall);
    void _saveAsStatPosixResolveUidByName(uint32_t& uid) const;
    void _saveAsStatPosixResolveGidByName(uint32_t& gid) const;
    void _handleErrorOnSave(const std::string& path, int error, const std::string& callName, int& firstErrno,
                            std::string& firstCall, bool final, bool ignoreAccessErrors);

    uint8_t _kind = TYPE_EMPTY;
    uint32_t _flags = 0;
    uint16_t _mode = 0;
    uint32_t _uid = 0;
    uint32_t _gid = 0;
    int64_t _mtime = 0;
    int64_t _atime = 0;
    int64_t _ctime = 0;
    uint64_t _extraTime = 0;
    uint32_t _winAttributes = 0;
    uint64_t _size = 0;
    uint16_t _ownerNameLength = 0;
    const char* _ownerName = nullptr;
    uint16_t _groupNameLength = 0;
    const char* _groupName = nullptr;
    uint32_t _device = 0;
    bool _baseModeSpecified = false;
    uint16_t _baseMode = 0;
    uint8_t _modificationMode = MODIFICATION_LOG;
    bool _received = false;
    bool _preserveSetIdBits = false;
    // The packed form: in the record itself when it fits, as a status's
    // form without names always does (a record is packed for nearly every
    // entry a transfer walks), else on the heap. _packed points at the one
    // in use, or is null without a form.
    static constexpr size_t INLINE_FORM_LENGTH = 80;
    // Room for a form of length, zeroed, which _packed then points at.
    uint8_t* _formRoom(size_t length);
    void _dropForm() {
        _packed = nullptr;
        _packedLength = 0;
        _heapForm.reset();
    }
    size_t _packedLength = 0;
    uint8_t* _packed = nullptr;
    std::unique_ptr<uint8_t[]> _heapForm;
    uint8_t _inlineForm[INLINE_FORM_LENGTH];
    std::unique_ptr<char[]> _ownerNameCopy;
    std::unique_ptr<char[]> _groupNameCopy;
};

}  // namespace sefo::io
