/*
 * Holds the transfer options as plain fields beside nine flag words whose bits say which fields
 * travel. The setters pair the two: they store a value and raise its bit, and for some options the
 * rsync mark as well, while the getters return what is stored whether or not it is announced. The
 * _set_ methods store without raising bits and, for strings, without copying. For sending, _length
 * sizes the record and s_send writes it; s_recv fills the same members from one block that the
 * record then keeps. _netio lets a record travel once, in one direction.
 */
#pragma once
// The transfer extra options body (ZyrpStructTransferExtraOptions, described
// at its class), with the macros that make its flag-word accessors.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructFields.h"

// The has, set and clear of one of the nine named flag words.
#define ZYRP_TEO_WORD(Name, index)     \
    bool has##Name(uint16_t f) const { \
        return _words[index].has(f);   \
    }                                  \
    void set##Name(uint16_t f) {       \
        _words[index].set(f);          \
    }                                  \
    void clear##Name(uint16_t f) {     \
        _words[index].clear(f);        \
    }                                  \
    uint16_t get##Name() const {       \
        return _words[index].get();    \
    }                                  \
    static_assert(true)

// has and clear of an optional flag word: has is false while the word's
// presence bit is clear; clear drops the presence bit with the last set bit
// when drop is true.
#define ZYRP_TEO_OPTIONAL(Name, Arg, Type, field, index, bit, drop) \
    bool has##Name(Arg f) const {                                   \
        return _words[index].has(bit) && (field & f) == f;          \
    }                                                               \
    void clear##Name(Arg f) {                                       \
        _clearOptional(field, f, index, bit, drop);                 \
    }                                                               \
    Type get##Name() const {                                        \
        return field;                                               \
    }                                                               \
    static_assert(true)

namespace _zyr::proto::msg::_struct::body {

// A transfer's extended options: synchronisation choices (modification
// time, size and checksum filters, deletion, one filter rule, files-from,
// size and bandwidth limits), preservation with its rewrites (mode plus and
// minus, owner and group numbers and names, one user map, one group map,
// one mode modifier), backups, atomic-like saving and the file I/O
// extensions. Sixteen flag words come first; every other field travels only
// when a bit of them (or of the file I/O flags) announces it, in one fixed
// order that is not the order of the fields here. Strings are a 16-bit
// count and the bytes. No padding: the code-23 body around it pads.
class ZyrpStructTransferExtraOptions {
public:
    // Sixteen words of 2 bytes. Nine are named and held in _words; the other seven, 14 bytes, are
    // sent as 0 and skipped on receipt.
    static constexpr size_t FLAG_WORDS_BYTES_ = 32;
    // Flags bits.
    static constexpr uint16_t FLAGS_BUFFER_SIZE_ = 0x8000;
    static constexpr uint16_t FLAGS_PATTERN_DIRS_ = 0x4000;
    // This bit and 0x1000, 0x0200, 0x0080, 0x0040 and 0x0001 announce no field in _walk: they are
    // complete in themselves and leave the record's length alone.
    static constexpr uint16_t FLAGS_FILE_FILTER_HANDLER_ = 0x2000;
    static constexpr uint16_t FLAGS_SKIP_ZYR_FILES_ = 0x1000;
    static constexpr uint16_t FLAGS_NUMBER_OF_SOURCES_ = 0x0800;
    static constexpr uint16_t FLAGS_GIVEN_PATH_INFO_ = 0x0400;
    static constexpr uint16_t FLAGS_NO_DIRECTORY_CREATION_BY_SOURCE_DIRECTORY_NAME_ = 0x0200;
    static constexpr uint16_t FLAGS_INTEGRITY_CHECK_ON_RESUME_ = 0x0080;
    static constexpr uint16_t FLAGS_FIX_CURRENT_AMOUNT_ON_RESUME_ = 0x0040;
    // Announces the 32-bit extra option flags, so it has to be set for the rsync mark to reach the
    // peer.
    static constexpr uint16_t FLAGS_EXTRA_OPTION_FLAGS_ = 0x0002;
    static constexpr uint16_t FLAGS_SYNC_EX_ = 0x0001;
    // Extra option flags: an option only the rsync-like synchronisation
    // knows is in use, and its second level.
    static constexpr uint32_t EXTRA_RSYNC_COMPATIBLE_ = 0x8000;
    // Shares its field with 0x8000 and travels under the same presence bit, Flags 0x0002.
    static constexpr uint32_t EXTRA_RSYNC_COMPATIBLE_2_ = 0x4000;
    // File I/O flags: the functions the writer's side runs (its local side
    // is its peer's remote one), and which of the file I/O values follow.
    static constexpr uint32_t FILE_IO_DIRECT_ = 0x80000000u;
    static constexpr uint32_t FILE_IO_ASYNC_LINUX_ = 0x40000000u;
    static constexpr uint32_t FILE_IO_WORKS_ON_LOCAL_ = 0x00080000u;
    static constexpr uint32_t FILE_IO_WORKS_ON_REMOTE_ = 0x00040000u;
    static constexpr uint32_t FILE_IO_WORKS_IN_DYNAMIC_ = 0x00020000u;
    // From here down each bit announces a value: setting it adds that field to the wire. The five
    // bits above 0x8000 add nothing to the length.
    static constexpr uint32_t FILE_IO_LOCAL_ALIGNMENT_ = 0x8000;
    static constexpr uint32_t FILE_IO_REMOTE_ALIGNMENT_ = 0x4000;
    // Announces 8 bytes, where the two alignments and the event count take 4 each.
    static constexpr uint32_t FILE_IO_ALIGNMENT_IO_THRESHOLD_ = 0x1000;
    static constexpr uint32_t FILE_IO_ASYNC_MAX_EVENTS_ = 0x0800;
    static constexpr uint32_t FILE_IO_PRE_ALLOCATION_ = 0x0200;
    static constexpr uint32_t FILE_IO_PRE_ALLOCATION_LENGTH_ = 0x0100;
    // Given path info flags.
    static constexpr uint16_t GIVEN_PATH_SOURCE_ = 0x8000;
    static constexpr uint16_t GIVEN_PATH_EXISTS_ = 0x4000;
    // The three bits are independent: a source that exists and is a directory is 0xE000.
    static constexpr uint16_t GIVEN_PATH_DIRECTORY_ = 0x2000;

    virtual ~ZyrpStructTransferExtraOptions() = default;

    // These reach the raw words, where many bits announce fields. Setting such a bit by hand sends
    // whatever the field holds: setFlags(0x8000) on a fresh record adds an 8-byte buffer size of
    // 0. Clearing it takes the field off the wire, but its getter still returns the stored value.
    ZYRP_TEO_WORD(Flags, FLAGS);
    ZYRP_TEO_WORD(ModifiedSizeChecksumFilterFlags, MSCF);
    // No field hangs on this word or on the other two reserved ones, yet their bits are sent and
    // received like the rest.
    ZYRP_TEO_WORD(ReservedFlags, RESERVED);
    ZYRP_TEO_WORD(StrategyFlags, STRATEGY);
    ZYRP_TEO_WORD(FileAttributeExFlags, FAEX);
    ZYRP_TEO_WORD(Reserved2Flags, RESERVED2);
    ZYRP_TEO_WORD(Reserved3Flags, RESERVED3);
    ZYRP_TEO_WORD(FileReadWriteControlFlags, FRWC);
    ZYRP_TEO_WORD(FileAttributeFlags, FAF);

    // The arguments are 16 bits wide while the field has 32, so has and clear here reach the lower
    // half of it.
    ZYRP_TEO_OPTIONAL(ExtraOptionFlags, uint16_t, uint32_t, _extraOptionFlags, FLAGS, 0x0002, true);
    // has wants all the bits it is given: with 0x0001 stored, asking for 0x0003 is false.
    ZYRP_TEO_OPTIONAL(AlterExcludeFlags, uint16_t, uint16_t, _alterExcludeFlags, MSCF, 0x0008, true);
    ZYRP_TEO_OPTIONAL(AlterDeleteFlags, uint16_t, uint16_t, _alterDeleteFlags, STRATEGY, 0x1000, true);
    ZYRP_TEO_OPTIONAL(AlterFilterFlags, uint16_t, uint16_t, _alterFilterFlags, STRATEGY, 0x0100, true);
    ZYRP_TEO_OPTIONAL(AlterOptionFlags, uint16_t, uint16_t, _alterOptionFlags, STRATEGY, 0x0080, true);
    // drop is false here and for the link write and file I/O flags: after the last bit is cleared
    // the presence bit stays, and the word travels as 0.
    ZYRP_TEO_OPTIONAL(FileWriteFlags, uint16_t, uint16_t, _fileWriteFlags, FRWC, 0x0800, false);
    ZYRP_TEO_OPTIONAL(LinkWriteFlags, uint16_t, uint16_t, _linkWriteFlags, FRWC, 0x0400, false);
    ZYRP_TEO_OPTIONAL(AlterPreserveFlags, uint16_t, uint16_t, _alterPreserveFlags, FAF, 0x0100, true);
    ZYRP_TEO_OPTIONAL(FileIOFlags, uint32_t, uint32_t, _fileIOFlags, FRWC, 0x0008, false);
    // Each ors the bits in and sets the presence bit; most of them also
    // set the rsync mark (extra option flags 0x8000 and Flags 0x0002).
    void setExtraOptionFlags(uint16_t f) { _setOptional(_extraOptionFlags, f, FLAGS, 0x0002); }
    // Leaves the rsync mark alone, unlike the setters of the delete, filter and option flags.
    void setAlterExcludeFlags(uint16_t f) { _setOptional(_alterExcludeFlags, f, MSCF, 0x0008); }
    void setAlterDeleteFlags(uint16_t f) { _setOptional(_alterDeleteFlags, f, STRATEGY, 0x1000, true); }
    // Values with 0x0800 or 0x0400 (one file system) set extra option flag
    // 0x4000 as well.
    void setAlterFilterFlags(uint16_t f);
    void setAlterOptionFlags(uint16_t f) { _setOptional(_alterOptionFlags, f, STRATEGY, 0x0080, true); }
    // The rsync mark only for values of 0x2000 and above.
    void setFileWriteFlags(uint16_t f) { _setOptional(_fileWriteFlags, f, FRWC, 0x0800, f >= 0x2000); }
    // Marks for any value, where the file write flags above look at the size of the argument.
    void setLinkWriteFlags(uint16_t f) { _setOptional(_linkWriteFlags, f, FRWC, 0x0400, true); }
    void setAlterPreserveFlags(uint16_t f) { _setOptional(_alterPreserveFlags, f, FAF, 0x0100, true); }
    // A bit that announces a value counts even if its setter was never called: 0x8000 here sends
    // the local alignment as stored, 0 by default.
    void setFileIOFlags(uint32_t f) { _setOptional(_fileIOFlags, f, FRWC, 0x0008); }

    // Values; each sets the bits that announce it.
    void setNumberOfSources(uint32_t n) { _setValue(_numberOfSources, n, FLAGS, 0x0800); }
    // Returns 0 both for an announced 0 and for a field that never came; hasFlags(0x0800) tells
    // them apart. The same holds for the other number getters, each with its own word and bit.
    uint32_t getNumberOfSources() const { return _numberOfSources; }
    // Replaces path and flags together; an empty path is still announced.
    void setGivenPathInfo(bool source, bool exists, bool directory, uint16_t length, const void* bytes);
    void getGivenPathInfoFlags(bool* source, bool* exists, bool* directory) const;
    uint16_t getGivenPathInfoLength() const { return _givenPath.length(); }
    // The bytes belong to the record, or to the caller when they were stored with
    // _set_given_path_info. They are counted, with no terminator promised, so use them with the
    // length.
    const uint8_t* getGivenPathInfoPtr() const { return _givenPath.ptr(); }
    void setBufferSize(uint64_t n) { _setValue(_bufferSize, n, FLAGS, 0x8000); }
    uint64_t getBufferSize() const { return _bufferSize; }
    // With no text given, a null pointer of non-zero length throws without a message.
    void setPatternDirs(uint16_t length, const void* bytes) {
        _setString(_patternDirs, length, bytes, nullptr, FLAGS, 0x4000);
    }
    uint16_t getPatternDirsLength() const { return _patternDirs.length(); }
    const uint8_t* getPatternDirsPtr() const { return _patternDirs.ptr(); }
    // Travels under its own bit, so a window of 0 can be told from none.
    void setModifyWindow(uint32_t n) { _setValue(_modifyWindow, n, MSCF, 0x0004); }
    uint32_t getModifyWindow() const { return _modifyWindow; }
    void setMinimumFileSize(uint64_t n) { _setValue(_minimumFileSize, n, MSCF, 0x0002); }
    uint64_t getMinimumFileSize() const { return _minimumFileSize; }
    void setMaximumFileSize(uint64_t n) { _setValue(_maximumFileSize, n, MSCF, 0x0001); }
    uint64_t getMaximumFileSize() const { return _maximumFileSize; }
    // Sets the rsync mark too. Several filters need several bodies, since a second call overwrites
    // the first.
    void setFilter(uint8_t rule, uint32_t modifiers, uint16_t length, const void* bytes);
    uint8_t getFilterRule() const { return _filterRule; }
    uint32_t getFilterModifiers() const { return _filterModifiers; }
    uint16_t getFilterPatternLength() const { return _filterPattern.length(); }
    const uint8_t* getFilterPatternPtr() const { return _filterPattern.ptr(); }
    void setFilesFromSourceDirectory(uint16_t length, const void* bytes);
    uint16_t getFilesFromSourceDirectoryLength() const { return _filesFromSourceDirectory.length(); }
    const uint8_t* getFilesFromSourceDirectoryPtr() const { return _filesFromSourceDirectory.ptr(); }
    void setFilesFrom(uint16_t length, const void* bytes);
    uint16_t getFilesFromLength() const { return _filesFrom.length(); }
    const uint8_t* getFilesFromPtr() const { return _filesFrom.ptr(); }
    // Marks the record for rsync, which the two file size limits above do not.
    void setBwLimit(uint64_t n) { _setValue(_bwLimit, n, STRATEGY, 0x0004, true); }
    uint64_t getBwLimit() const { return _bwLimit; }
    void setNumberOfMaximumDeletion(uint32_t n) { _setValue(_numberOfMaximumDeletion, n, STRATEGY, 0x0002); }
    uint32_t getNumberOfMaximumDeletion() const { return _numberOfMaximumDeletion; }
    // Announced apart from setNumberOfMaximumDeletion, so either can travel alone; of the two,
    // this one sets the rsync mark.
    void setNumberOfMaximumDeletionHigh(uint32_t n) {
        _setValue(_numberOfMaximumDeletionHigh, n, STRATEGY, 0x0001, true);
    }
    uint32_t getNumberOfMaximumDeletionHigh() const { return _numberOfMaximumDeletionHigh; }
    // Copies the eight operation bytes.
    void setModeModifier(uint16_t flags, uint32_t mask, uint32_t modifier, const uint8_t* operations);
    uint16_t getModeModifierFlags() const { return _modeModifierFlags; }
    uint32_t getModeModifierMask() const { return _modeModifierMask; }
    uint32_t getModeModifierModifier() const { return _modeModifierModifier; }
    // out must have room for eight bytes; they are copied whether or not a modifier is announced.
    void getModeModifierOperations(uint8_t* out) const;
    // Announced by bit 0x0040 of the FAEX word. A second call replaces the whole map, flags
    // included, and a refused one leaves the old map.
    void setUsermap(uint16_t flags, uint16_t fromLength, const void* from, uint16_t toLength, const void* to) {
        _setMap(_usermap, 0x0040, flags, fromLength, from, toLength, to);
    }
    uint16_t getUsermapFlags() const { return _usermap.flags; }
    uint16_t getUsermapFromLength() const { return _usermap.from.length(); }
    const uint8_t* getUsermapFromPtr() const { return _usermap.from.ptr(); }
    uint16_t getUsermapToLength() const { return _usermap.to.length(); }
    const uint8_t* getUsermapToPtr() const { return _usermap.to.ptr(); }
    // Uses bit 0x0020, so both maps can share one record; the user map is then sent first.
    void setGroupmap(uint16_t flags, uint16_t fromLength, const void* from, uint16_t toLength, const void* to) {
        _setMap(_groupmap, 0x0020, flags, fromLength, from, toLength, to);
    }
    uint16_t getGroupmapFlags() const { return _groupmap.flags; }
    uint16_t getGroupmapFromLength() const { return _groupmap.from.length(); }
    const uint8_t* getGroupmapFromPtr() const { return _groupmap.from.ptr(); }
    uint16_t getGroupmapToLength() const { return _groupmap.to.length(); }
    const uint8_t* getGroupmapToPtr() const { return _groupmap.to.ptr(); }
    // The copy-as value never travels: SefoUnsupportedOperationException.
    [[noreturn]] void setCopyAs(uint16_t length, const void* bytes);
    // _walk never visits this string, so it is 0 unless _set_copy_as was called on this object.
    uint16_t getCopyAsLength() const { return _copyAs.length(); }
    const uint8_t* getCopyAsPtr() const { return _copyAs.ptr(); }
    // Both set their bit also for length 0.
    void setBackupDirectory(uint16_t length, const void* bytes);
    uint16_t getBackupDirectoryLength() const { return _backupDirectory.length(); }
    const uint8_t* getBackupDirectoryPtr() const { return _backupDirectory.ptr(); }
    void setBackupSuffix(uint16_t length, const void* bytes);
    uint16_t getBackupSuffixLength() const { return _backupSuffix.length(); }
    const uint8_t* getBackupSuffixPtr() const { return _backupSuffix.ptr(); }
    // 0 is announced like any other threshold, unlike the file I/O one.
    void setAtomicLikeSavingThreshold(uint64_t n) { _setValue(_alsThreshold, n, FRWC, 0x1000); }
    uint64_t getAtomicLikeSavingThreshold() const { return _alsThreshold; }
    void setAtomicLikeSavingPrefix(uint16_t length, const void* bytes);
    uint16_t getAtomicLikeSavingPrefixLength() const { return _alsPrefix.length(); }
    const uint8_t* getAtomicLikeSavingPrefixPtr() const { return _alsPrefix.ptr(); }
    void setAtomicLikeSavingSuffix(uint16_t length, const void* bytes);
    uint16_t getAtomicLikeSavingSuffixLength() const { return _alsSuffix.length(); }
    const uint8_t* getAtomicLikeSavingSuffixPtr() const { return _alsSuffix.ptr(); }
    // A count on its own: it is announced separately from the prefix string, and either can travel
    // without the other.
    void setAtomicLikeSavingRandomPrefixLength(uint16_t n) { _setValue(_alsRandomPrefixLength, n, FRWC, 0x0080); }
    uint16_t getAtomicLikeSavingRandomPrefixLength() const { return _alsRandomPrefixLength; }
    void setAtomicLikeSavingRandomSuffixLength(uint16_t n) { _setValue(_alsRandomSuffixLength, n, FRWC, 0x0040); }
    uint16_t getAtomicLikeSavingRandomSuffixLength() const { return _alsRandomSuffixLength; }
    void setAtomicLikeSavingTemporaryDirectory(uint16_t length, const void* bytes);
    uint16_t getAtomicLikeSavingTemporaryDirectoryLength() const { return _alsTemporaryDirectory.length(); }
    const uint8_t* getAtomicLikeSavingTemporaryDirectoryPtr() const { return _alsTemporaryDirectory.ptr(); }
    void setAtomicLikeSavingPartialDirectory(uint16_t length, const void* bytes);
    uint16_t getAtomicLikeSavingPartialDirectoryLength() const { return _alsPartialDirectory.length(); }
    const uint8_t* getAtomicLikeSavingPartialDirectoryPtr() const { return _alsPartialDirectory.ptr(); }
    // The four below store 0 without any bit.
    void setFileIOLocalAlignment(uint32_t n) { _setFileIO(_fileIOLocalAlignment, n, FILE_IO_LOCAL_ALIGNMENT_, n != 0); }
    uint32_t getFileIOLocalAlignment() const { return _fileIOLocalAlignment; }
    // Passing 0 does not withdraw an earlier value: after 4096 and then 0 the bit 0x4000 is still
    // set, and the 4 bytes travel as 0.
    void setFileIORemoteAlignment(uint32_t n) {
        _setFileIO(_fileIORemoteAlignment, n, FILE_IO_REMOTE_ALIGNMENT_, n != 0);
    }
    uint32_t getFileIORemoteAlignment() const { return _fileIORemoteAlignment; }
    void setFileIOAlignmentIOThreshold(uint64_t n) {
        _setFileIO(_fileIOAlignmentIOThreshold, n, FILE_IO_ALIGNMENT_IO_THRESHOLD_, n != 0);
    }
    uint64_t getFileIOAlignmentIOThreshold() const { return _fileIOAlignmentIOThreshold; }
    void setFileIOAsyncMaxEvents(uint32_t n) {
        _setFileIO(_fileIOAsyncMaxEvents, n, FILE_IO_ASYNC_MAX_EVENTS_, n != 0);
    }
    uint32_t getFileIOAsyncMaxEvents() const { return _fileIOAsyncMaxEvents; }
    // Here 0 is announced, so the peer can tell it from a value that was not given. The length
    // below behaves the same.
    void setFileIOPreAllocation(uint8_t n) { _setFileIO(_fileIOPreAllocation, n, FILE_IO_PRE_ALLOCATION_, true); }
    uint8_t getFileIOPreAllocation() const { return _fileIOPreAllocation; }
    void setFileIOPreAllocationLength(uint64_t n) {
        _setFileIO(_fileIOPreAllocationLength, n, FILE_IO_PRE_ALLOCATION_LENGTH_, true);
    }
    uint64_t getFileIOPreAllocationLength() const { return _fileIOPreAllocationLength; }
    // The four mode masks have a bit each and are stored as given; none is derived from another.
    void setModePlus(uint32_t m) { _setValue(_modePlus, m, FAF, 0x0080); }
    uint32_t getModePlus() const { return _modePlus; }
    void setModeMinus(uint32_t m) { _setValue(_modeMinus, m, FAF, 0x0040); }
    uint32_t getModeMinus() const { return _modeMinus; }
    void setModeDirectoryPlus(uint32_t m) { _setValue(_modeDirectoryPlus, m, FAF, 0x0020); }
    uint32_t getModeDirectoryPlus() const { return _modeDirectoryPlus; }
    void setModeDirectoryMinus(uint32_t m) { _setValue(_modeDirectoryMinus, m, FAF, 0x0010); }
    uint32_t getModeDirectoryMinus() const { return _modeDirectoryMinus; }
    // 0 sets the bit as well, so owner number 0 travels and differs from no owner number.
    void setOwnerNumber(uint32_t id) { _setValue(_ownerNumber, id, FAF, 0x0008); }
    uint32_t getOwnerNumber() const { return _ownerNumber; }
    void setGroupNumber(uint32_t id) { _setValue(_groupNumber, id, FAF, 0x0002); }
    uint32_t getGroupNumber() const { return _groupNumber; }
    // A zero length clears the name's bit.
    void setOwnerName(uint16_t length, const void* bytes) { _setName(_ownerName, length, bytes, 0x0004); }
    uint16_t getOwnerNameLength() const { return _ownerName.length(); }
    const uint8_t* getOwnerNamePtr() const { return _ownerName.ptr(); }
    // Uses a different bit from the group number, so a record can carry both.
    void setGroupName(uint16_t length, const void* bytes) { _setName(_groupName, length, bytes, 0x0001); }
    uint16_t getGroupNameLength() const { return _groupName.length(); }
    const uint8_t* getGroupNamePtr() const { return _groupName.ptr(); }

    // Store without copying and without touching a flag.
    void _set_given_path_info(uint16_t flags, uint16_t length, const uint8_t* bytes) {
        _givenPathFlags = flags;
        // The record points at the caller's bytes from here on, so they must outlive it or be
        // replaced first.
        _givenPath.view(length, bytes);
    }
    // Stores the pattern alone; rule, modifiers and the bit 0x0200 stay as they were, and without
    // that bit the pattern is not sent.
    void _set_filter_pattern(uint16_t length, const uint8_t* bytes) { _filterPattern.view(length, bytes); }
    void _set_files_from(uint16_t length, const uint8_t* bytes) { _filesFrom.view(length, bytes); }
    void _set_files_from_src_dir(uint16_t length, const uint8_t* bytes) {
        _filesFromSourceDirectory.view(length, bytes);
    }
    // Each half of a map is stored on its own here, so the flags and the other half keep their
    // values.
    void _set_usermap_from(uint16_t length, const uint8_t* bytes) { _usermap.from.view(length, bytes); }
    void _set_usermap_to(uint16_t length, const uint8_t* bytes) { _usermap.to.view(length, bytes); }
    void _set_groupmap_from(uint16_t length, const uint8_t* bytes) { _groupmap.from.view(length, bytes); }
    void _set_groupmap_to(uint16_t length, const uint8_t* bytes) { _groupmap.to.view(length, bytes); }
    // The one way to fill this string, as setCopyAs always throws.
    void _set_copy_as(uint16_t length, const uint8_t* bytes) { _copyAs.view(length, bytes); }
    void _set_backup_dir(uint16_t length, const uint8_t* bytes) { _backupDirectory.view(length, bytes); }
    void _set_backup_suffix(uint16_t length, const uint8_t* bytes) { _backupSuffix.view(length, bytes); }
    void _set_als_prefix(uint16_t length, const uint8_t* bytes) { _alsPrefix.view(length, bytes); }
    void _set_als_suffix(uint16_t length, const uint8_t* bytes) { _alsSuffix.view(length, bytes); }
    void _set_als_temp_dir(uint16_t length, const uint8_t* bytes) { _alsTemporaryDirectory.view(length, bytes); }
    void _set_als_part_dir(uint16_t length, const uint8_t* bytes) { _alsPartialDirectory.view(length, bytes); }
    void _set_pattern_dirs(uint16_t length, const uint8_t* bytes) { _patternDirs.view(length, bytes); }
    void _set_owner_name(uint16_t length, const uint8_t* bytes) { _ownerName.view(length, bytes); }
    void _set_group_name(uint16_t length, const uint8_t* bytes) { _groupName.view(length, bytes); }
    // Without Flags 0x8000 the value stays local: getBufferSize returns it, but s_send leaves it
    // out.
    void _set_buffer_size(uint64_t n) { _bufferSize = n; }

    // The record's size on the wire, counted without a 16-bit overflow.
    uint32_t _length() const;
    // Walks all fields again on each call, so it follows later setter calls. The caller has to
    // check the result against its own 16-bit limit.
    uint32_t _mean_length() const { return _length(); }
    // Nothing to prepare: sizes come from the fields and bits at the moment they are asked for.
    void _fix2send() {}
    void _validate4recv() {}
    // Writes the fields as they stand at the call. A second call, or one on a received record,
    // does nothing.
    void s_send(filter::ZyrpMessageIOFilter* io);
    // Reads exactly size bytes, the rest of the body with its padding, in
    // one read; a field that does not fit them is ZyrpStructException.
    size_t s_recv(filter::ZyrpMessageIOFilter* io, size_t size);

private:
    // The order is the wire order, as s_send and s_recv go through _words by index. NAMED_WORDS
    // has to stay last because it is the count, 9; a new name just before it takes over one of the
    // seven spare words.
    enum Word : uint8_t { FLAGS, MSCF, RESERVED, STRATEGY, FAEX, RESERVED2, RESERVED3, FRWC, FAF, NAMED_WORDS };
    // One rewrite of names or numbers: from and to travel as separate strings behind the shared
    // flags, under a single bit.
    struct Map {
        uint16_t flags = 0;
        ZyrpStructBytes from;
        ZyrpStructBytes to;
    };
    // Walks the fields after the flag words in wire order with a visitor
    // that sizes, writes or reads them.
    template <class Self, class Visitor>
    static void _walk(Self& self, Visitor& v);

    void _rsyncMark();
    // T and A are separate so that a 16-bit argument can be ored into a 32-bit field such as the
    // extra option flags.
    template <class T, class A>
    void _setOptional(T& field, A f, Word word, uint16_t bit, bool rsync = false) {
        field = static_cast<T>(field | f);
        _words[word].set(bit);
        if (rsync) _rsyncMark();
    }
    template <class T, class A>
    void _clearOptional(T& field, A f, Word word, uint16_t bit, bool drop) {
        // The argument is widened to T before it is inverted, so the upper bits of a wider field
        // survive.
        field = static_cast<T>(field & ~static_cast<T>(f));
        // Extra option flags 0xC000 less 0x8000 leave 0x4000, and the bit stays; clearing 0x4000
        // too leaves 0, and Flags 0x0002 goes with it.
        if (drop && field == 0) _words[word].clear(bit);
    }
    // T is deduced from both the field and the value, so a setter whose parameter type differs
    // from its field does not compile. This keeps the API and the wire width equal.
    template <class T>
    void _setValue(T& field, T v, Word word, uint16_t bit, bool rsync = false) {
        field = v;
        _words[word].set(bit);
        if (rsync) _rsyncMark();
    }
    // Raises two bits where _setValue raises one: the value's bit in the file I/O flags and the
    // bit that announces those flags. With the first alone, neither flags nor value would be sent.
    template <class T>
    void _setFileIO(T& field, T v, uint32_t bit, bool announce) {
        field = v;
        if (!announce) return;
        _fileIOFlags |= bit;
        _words[FRWC].set(0x0008);
    }
    // A length above zero without bytes is ZyrpStructException with text
    // (none when null); nothing changes then.
    static void _setString(ZyrpStructBytes& s, uint16_t length, const void* bytes, const char* text);
    // Raises the bit after the string is stored, so a refused null announces nothing. Length 0
    // raises it too.
    void _setString(ZyrpStructBytes& s, uint16_t length, const void* bytes, const char* text, Word word, uint16_t bit,
                    bool rsync = false);
    // Ties the bit to the length: non-zero sets it, zero clears it.
    void _setName(ZyrpStructBytes& s, uint16_t length, const void* bytes, uint16_t bit);
    // Takes the FAEX bit of the map it fills, which must match the one _walk pairs with that map.
    void _setMap(Map& map, uint16_t bit, uint16_t flags, uint16_t fromLength, const void* from, uint16_t toLength,
                 const void* to);

    // The single source of truth for what is on the wire; the fields below do not know whether
    // they are announced.
    ZyrpStructFlags<uint16_t> _words[NAMED_WORDS];
    uint32_t _numberOfSources = 0;
    // Travels under the same bit as the path, and is meaningless to the peer without it.
    uint16_t _givenPathFlags = 0;
    ZyrpStructBytes _givenPath;
    // Also changed by setters of other options, through the rsync mark, so it can be non-zero
    // without a call to setExtraOptionFlags.
    uint32_t _extraOptionFlags = 0;
    uint16_t _alterExcludeFlags = 0;
    uint32_t _modifyWindow = 0;
    uint64_t _minimumFileSize = 0;
    uint64_t _maximumFileSize = 0;
    uint16_t _alterDeleteFlags = 0;
    uint8_t _filterRule = 0;
    uint32_t _filterModifiers = 0;
    ZyrpStructBytes _filterPattern;
    uint16_t _alterFilterFlags = 0;
    uint16_t _alterOptionFlags = 0;
    ZyrpStructBytes _filesFrom;
    ZyrpStructBytes _filesFromSourceDirectory;
    uint64_t _bwLimit = 0;
    uint32_t _numberOfMaximumDeletion = 0;
    uint32_t _numberOfMaximumDeletionHigh = 0;
    uint16_t _modeModifierFlags = 0;
    uint32_t _modeModifierMask = 0;
    uint32_t _modeModifierModifier = 0;
    // The size is part of the wire format: _walk sends sizeof of this array without a count.
    uint8_t _modeModifierOperations[8] = {};
    Map _usermap;
    Map _groupmap;
    // Kept off the wire: no flag bit and no step of the walk belongs to it.
    ZyrpStructBytes _copyAs;
    ZyrpStructBytes _backupDirectory;
    ZyrpStructBytes _backupSuffix;
    uint16_t _fileWriteFlags = 0;
    uint16_t _linkWriteFlags = 0;
    uint64_t _alsThreshold = 0;
    ZyrpStructBytes _alsPrefix;
    ZyrpStructBytes _alsSuffix;
    uint16_t _alsRandomPrefixLength = 0;
    uint16_t _alsRandomSuffixLength = 0;
    ZyrpStructBytes _alsTemporaryDirectory;
    ZyrpStructBytes _alsPartialDirectory;
    // On receipt it must be read before the values below, since its bits decide which of them
    // follow.
    uint32_t _fileIOFlags = 0;
    uint32_t _fileIOLocalAlignment = 0;
    uint32_t _fileIORemoteAlignment = 0;
    uint64_t _fileIOAlignmentIOThreshold = 0;
    uint32_t _fileIOAsyncMaxEvents = 0;
    uint8_t _fileIOPreAllocation = 0;
    uint64_t _fileIOPreAllocationLength = 0;
    uint64_t _bufferSize = 0;
    ZyrpStructBytes _patternDirs;
    uint16_t _alterPreserveFlags = 0;
    uint32_t _modePlus = 0;
    uint32_t _modeMinus = 0;
    uint32_t _modeDirectoryPlus = 0;
    uint32_t _modeDirectoryMinus = 0;
    uint32_t _ownerNumber = 0;
    uint32_t _groupNumber = 0;
    ZyrpStructBytes _ownerName;
    ZyrpStructBytes _groupName;
    // The received bytes, on which the strings filled by s_recv depend. Changing or freeing it
    // leaves their pointers dangling, so it lives as long as the record.
    std::vector<uint8_t> _block;
    // Bytes sent or received, 0 until then. Sending and receiving share it, so once either has
    // finished both become no-ops.
    size_t _netio = 0;
};

}  // namespace _zyr::proto::msg::_struct::body

#undef ZYRP_TEO_WORD
#undef ZYRP_TEO_OPTIONAL
