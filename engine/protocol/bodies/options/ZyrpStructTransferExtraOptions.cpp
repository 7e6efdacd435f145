/*
 * Sizes, writes and reads the transfer options record through one shared field walk. The setters
 * store a value and raise the flag bit that announces it; _walk later looks at those bits alone to
 * decide which fields exist, and applies a visitor to each in wire order. _length runs it with the
 * Sizer, s_send with the Writer and s_recv with the Reader, so the three agree on the layout. On
 * receipt the flag words have to be filled before the walk starts, and the strings stay views into
 * the received block, which the record keeps.
 */
#include "engine/protocol/bodies/options/ZyrpStructTransferExtraOptions.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructTransferExtraOptions";
constexpr const char* TEXT_PATH = "The given length of a path is over zero, but the given buffer for that is null.";
constexpr const char* TEXT_FILTER = "The given length of a filter is over zero, but the given buffer for that is null.";
constexpr const char* TEXT_DATA = "The given length of a data is over zero, but the given buffer for that is null.";
constexpr const char* TEXT_DIRECTORY =
    "The given length of a directory is over zero, but the given buffer for that is null.";
constexpr const char* TEXT_SUFFIX = "The given length of a suffix is over zero, but the given buffer for that is null.";
// Names the field kind for the exception; the suffix text above serves both the backup suffix and
// the atomic-like saving suffix.
constexpr const char* TEXT_PREFIX = "The given length of a prefix is over zero, but the given buffer for that is null.";
constexpr const char* TEXT_ALS_TEMPORARY =
    "The given length of a ALS temporary directory is over zero, but the given buffer for that is null.";
constexpr const char* TEXT_ALS_PARTIAL =
    "The given length of a ALS partial directory is over zero, but the given buffer for that is null.";

// A null pointer is accepted together with length 0, which is how an empty string is passed. With
// a null text the exception carries no message.
void refuseNull(uint16_t length, const void* bytes, const char* text, int line) {
    if (length == 0 || bytes != nullptr) return;
    if (text != nullptr) throw ZyrpStructException(CLAZZ, line, std::string(text));
    throw ZyrpStructException(CLAZZ, line);
}

// The three visitors of the wire walk: on is the field's presence.
class Sizer {
public:
    // The declared type of the member is its wire width: widening a uint16_t field in the header
    // to uint32_t adds 2 bytes here and in both other visitors, and so changes the format.
    template <class T>
    void num(bool on, const T&) {
        if (on) n += sizeof(T);
    }
    void zero(bool on) {
        if (on) n += 1;
    }
    void raw(bool on, const uint8_t*, size_t length) {
        if (on) n += length;
    }
    // An announced empty string still costs the 2 bytes of its count; a 5-byte one costs 7.
    void str(bool on, const ZyrpStructBytes& s) {
        if (on) n += 2 + s.length();
    }
    size_t n = 0;
};

class Writer {
public:
    explicit Writer(ZyrpStructFieldWriter& out) : _out(out) {}
    template <class T>
    void num(bool on, const T& v) {
        if (!on) return;
        // The width is chosen at compile time, so a field needs no width at its place in the walk.
        // Anything that is not 1, 2 or 4 bytes goes out as 64 bits.
        if constexpr (sizeof(T) == 1) {
            _out.u8(v);
        } else if constexpr (sizeof(T) == 2) {
            _out.u16(v);
        } else if constexpr (sizeof(T) == 4) {
            _out.u32(v);
        } else {
            _out.u64(v);
        }
    }
    void zero(bool on) {
        if (on) _out.u8(0);
    }
    void raw(bool on, const uint8_t* bytes, size_t length) {
        if (on) _out.bytes(bytes, length);
    }
    void str(bool on, const ZyrpStructBytes& s) {
        if (on) _out.u16(s.length()).bytes(s.ptr(), s.length());
    }

private:
    ZyrpStructFieldWriter& _out;
};

class Reader {
public:
    explicit Reader(ZyrpStructFieldReader& in) : _in(in) {}
    template <class T>
    void num(bool on, T& v) {
        if (!on) return;
        if constexpr (sizeof(T) == 1) {
            v = _in.u8();
        } else if constexpr (sizeof(T) == 2) {
            v = _in.u16();
        } else if constexpr (sizeof(T) == 4) {
            v = _in.u32();
        } else {
            v = _in.u64();
        }
    }
    void zero(bool on) {
        if (on) _in.skip(1);
    }
    void raw(bool on, uint8_t* bytes, size_t length) {
        // Copied, not viewed: the target is an array inside the record.
        if (on) std::memcpy(bytes, _in.bytes(length), length);
    }
    void str(bool on, ZyrpStructBytes& s) {
        if (!on) return;
        const uint16_t length = _in.u16();
        // No copy is made. The view points into the reader's block and holds only as long as that
        // block does, which is why s_recv keeps it in _block.
        s.view(length, _in.bytes(length));
    }

private:
    ZyrpStructFieldReader& _in;
};
}  // namespace

// The order of these calls is the wire format, so moving one breaks exchange with every peer that
// uses the old order. A new field needs its bit and a single line here to be sized, written and
// read. Self is const for the Sizer and the Writer and mutable for the Reader.
template <class Self, class Visitor>
void ZyrpStructTransferExtraOptions::_walk(Self& self, Visitor& v) {
    const auto& w = self._words;
    v.num(w[MSCF].has(0x0002), self._minimumFileSize);
    v.num(w[MSCF].has(0x0001), self._maximumFileSize);
    // The high counterpart of this number has a bit of its own and comes much later, after the
    // bandwidth limit.
    v.num(w[STRATEGY].has(0x0002), self._numberOfMaximumDeletion);
    v.str(w[FRWC].has(0x4000), self._backupDirectory);
    v.str(w[FRWC].has(0x2000), self._backupSuffix);
    v.num(w[FLAGS].has(0x8000), self._bufferSize);
    v.str(w[FLAGS].has(0x4000), self._patternDirs);
    v.num(w[FAF].has(0x0080), self._modePlus);
    v.num(w[FAF].has(0x0040), self._modeMinus);
    v.num(w[FAF].has(0x0020), self._modeDirectoryPlus);
    v.num(w[FAF].has(0x0010), self._modeDirectoryMinus);
    // Both numbers come before both names, so the order here does not follow the bit values:
    // 0x0008, 0x0002, 0x0004, 0x0001.
    v.num(w[FAF].has(0x0008), self._ownerNumber);
    v.num(w[FAF].has(0x0002), self._groupNumber);
    v.str(w[FAF].has(0x0004), self._ownerName);
    v.str(w[FAF].has(0x0001), self._groupName);
    v.num(w[FLAGS].has(0x0800), self._numberOfSources);
    // One bit announces both the path flags and the path.
    v.num(w[FLAGS].has(0x0400), self._givenPathFlags);
    v.str(w[FLAGS].has(0x0400), self._givenPath);
    v.num(w[FLAGS].has(0x0002), self._extraOptionFlags);
    v.num(w[MSCF].has(0x0008), self._alterExcludeFlags);
    v.num(w[MSCF].has(0x0004), self._modifyWindow);
    v.num(w[STRATEGY].has(0x1000), self._alterDeleteFlags);
    // A single bit covers four items, with a zero byte after the rule. A 5-byte pattern takes 1 +
    // 1 + 4 + 2 + 5 = 13 bytes.
    const bool filter = w[STRATEGY].has(0x0200);
    v.num(filter, self._filterRule);
    v.zero(filter);
    v.num(filter, self._filterModifiers);
    v.str(filter, self._filterPattern);
    v.num(w[STRATEGY].has(0x0100), self._alterFilterFlags);
    v.num(w[STRATEGY].has(0x0080), self._alterOptionFlags);
    v.str(w[STRATEGY].has(0x0010), self._filesFromSourceDirectory);
    v.str(w[STRATEGY].has(0x0008), self._filesFrom);
    v.num(w[STRATEGY].has(0x0004), self._bwLimit);
    v.num(w[STRATEGY].has(0x0001), self._numberOfMaximumDeletionHigh);
    // Fixed size when present: 2 + 4 + 4 + 8 = 18 bytes.
    const bool modifier = w[FAEX].has(0x0080);
    v.num(modifier, self._modeModifierFlags);
    v.num(modifier, self._modeModifierMask);
    v.num(modifier, self._modeModifierModifier);
    v.raw(modifier, self._modeModifierOperations, sizeof self._modeModifierOperations);
    // The user map goes first. Each map is its flags and two counted strings: from with 3 bytes
    // and to with 4 give 2 + 5 + 6 = 13 bytes.
    for (auto [map, bit] : {std::pair{&self._usermap, 0x0040}, std::pair{&self._groupmap, 0x0020}}) {
        const bool on = w[FAEX].has(static_cast<uint16_t>(bit));
        v.num(on, map->flags);
        v.str(on, map->from);
        v.str(on, map->to);
    }
    v.num(w[FRWC].has(0x0800), self._fileWriteFlags);
    v.num(w[FRWC].has(0x0400), self._linkWriteFlags);
    v.num(w[FAF].has(0x0100), self._alterPreserveFlags);
    v.num(w[FRWC].has(0x1000), self._alsThreshold);
    v.str(w[FRWC].has(0x0200), self._alsPrefix);
    v.str(w[FRWC].has(0x0100), self._alsSuffix);
    v.num(w[FRWC].has(0x0080), self._alsRandomPrefixLength);
    v.num(w[FRWC].has(0x0040), self._alsRandomSuffixLength);
    v.str(w[FRWC].has(0x0020), self._alsTemporaryDirectory);
    v.str(w[FRWC].has(0x0010), self._alsPartialDirectory);
    // Two levels of presence: this bit announces the 32-bit file I/O flags, and their bits
    // announce the values. Flags of 0x8800 bring the local alignment and the event count, so 4 + 4
    // + 4 = 12 bytes.
    const bool io = w[FRWC].has(0x0008);
    v.num(io, self._fileIOFlags);
    // Read after the file I/O flags, which announce them.
    const auto fio = [&](uint32_t bit) { return io && (self._fileIOFlags & bit) != 0; };
    // A value bit left in _fileIOFlags while the word's own bit is clear announces nothing,
    // because io is tested first.
    v.num(fio(FILE_IO_LOCAL_ALIGNMENT_), self._fileIOLocalAlignment);
    v.num(fio(FILE_IO_REMOTE_ALIGNMENT_), self._fileIORemoteAlignment);
    v.num(fio(FILE_IO_ALIGNMENT_IO_THRESHOLD_), self._fileIOAlignmentIOThreshold);
    v.num(fio(FILE_IO_ASYNC_MAX_EVENTS_), self._fileIOAsyncMaxEvents);
    v.num(fio(FILE_IO_PRE_ALLOCATION_), self._fileIOPreAllocation);
    v.num(fio(FILE_IO_PRE_ALLOCATION_LENGTH_), self._fileIOPreAllocationLength);
}

// Both steps are needed: the mark itself, and the bit without which the extra option flags do not
// travel. Other extra flags already set are kept.
void ZyrpStructTransferExtraOptions::_rsyncMark() {
    _extraOptionFlags |= EXTRA_RSYNC_COMPATIBLE_;
    _words[FLAGS].set(FLAGS_EXTRA_OPTION_FLAGS_);
}

void ZyrpStructTransferExtraOptions::setAlterFilterFlags(uint16_t f) {
    _setOptional(_alterFilterFlags, f, STRATEGY, 0x0100, true);
    // Needs no presence bit of its own, as the call above has already set it through the rsync
    // mark. A value of 0x0400 leaves extra option flags 0xC000.
    if ((f & 0x0C00) != 0) _extraOptionFlags |= EXTRA_RSYNC_COMPATIBLE_2_;
}

void ZyrpStructTransferExtraOptions::setGivenPathInfo(bool source, bool exists, bool directory, uint16_t length,
                                                      const void* bytes) {
    // Goes first, so that a refused null leaves the old path flags as they were.
    _setString(_givenPath, length, bytes, TEXT_PATH, FLAGS, 0x0400);
    // Replaces the flags instead of adding to them: a source directory that does not exist gives
    // 0xA000.
    _givenPathFlags = static_cast<uint16_t>((source ? GIVEN_PATH_SOURCE_ : 0) | (exists ? GIVEN_PATH_EXISTS_ : 0) |
                                            (directory ? GIVEN_PATH_DIRECTORY_ : 0));
}

// A null pointer skips that answer. The presence bit is not consulted, so without a path all three
// are false.
void ZyrpStructTransferExtraOptions::getGivenPathInfoFlags(bool* source, bool* exists, bool* directory) const {
    if (source != nullptr) *source = (_givenPathFlags & GIVEN_PATH_SOURCE_) != 0;
    if (exists != nullptr) *exists = (_givenPathFlags & GIVEN_PATH_EXISTS_) != 0;
    if (directory != nullptr) *directory = (_givenPathFlags & GIVEN_PATH_DIRECTORY_) != 0;
}

void ZyrpStructTransferExtraOptions::setFilter(uint8_t rule, uint32_t modifiers, uint16_t length, const void* bytes) {
    // Stored before the rule and the modifiers, so a refused pattern leaves the earlier filter
    // whole. A second accepted call replaces the first; the record has room for one filter.
    _setString(_filterPattern, length, bytes, TEXT_FILTER, STRATEGY, 0x0200, true);
    _filterRule = rule;
    _filterModifiers = modifiers;
}

void ZyrpStructTransferExtraOptions::setFilesFromSourceDirectory(uint16_t length, const void* bytes) {
    _setString(_filesFromSourceDirectory, length, bytes, TEXT_FILTER, STRATEGY, 0x0010, true);
}

void ZyrpStructTransferExtraOptions::setFilesFrom(uint16_t length, const void* bytes) {
    _setString(_filesFrom, length, bytes, TEXT_FILTER, STRATEGY, 0x0008, true);
}

void ZyrpStructTransferExtraOptions::setModeModifier(uint16_t flags, uint32_t mask, uint32_t modifier,
                                                     const uint8_t* operations) {
    _modeModifierFlags = flags;
    _modeModifierMask = mask;
    _modeModifierModifier = modifier;
    // A null pointer keeps the bytes already there, zeros in a fresh record; otherwise eight bytes
    // must be readable.
    if (operations != nullptr) std::memcpy(_modeModifierOperations, operations, sizeof _modeModifierOperations);
    _words[FAEX].set(0x0080);
    _rsyncMark();
}

void ZyrpStructTransferExtraOptions::getModeModifierOperations(uint8_t* out) const {
    std::memcpy(out, _modeModifierOperations, sizeof _modeModifierOperations);
}

void ZyrpStructTransferExtraOptions::setCopyAs(uint16_t, const void*) {
    throw sefo::_rt::SefoUnsupportedOperationException(CLAZZ, __LINE__);
}

void ZyrpStructTransferExtraOptions::setBackupDirectory(uint16_t length, const void* bytes) {
    _setString(_backupDirectory, length, bytes, TEXT_DIRECTORY, FRWC, 0x4000);
}

void ZyrpStructTransferExtraOptions::setBackupSuffix(uint16_t length, const void* bytes) {
    _setString(_backupSuffix, length, bytes, TEXT_SUFFIX, FRWC, 0x2000);
}

void ZyrpStructTransferExtraOptions::setAtomicLikeSavingPrefix(uint16_t length, const void* bytes) {
    _setString(_alsPrefix, length, bytes, TEXT_PREFIX, FRWC, 0x0200);
}

void ZyrpStructTransferExtraOptions::setAtomicLikeSavingSuffix(uint16_t length, const void* bytes) {
    _setString(_alsSuffix, length, bytes, TEXT_SUFFIX, FRWC, 0x0100);
}

void ZyrpStructTransferExtraOptions::setAtomicLikeSavingTemporaryDirectory(uint16_t length, const void* bytes) {
    _setString(_alsTemporaryDirectory, length, bytes, TEXT_ALS_TEMPORARY, FRWC, 0x0020);
}

void ZyrpStructTransferExtraOptions::setAtomicLikeSavingPartialDirectory(uint16_t length, const void* bytes) {
    _setString(_alsPartialDirectory, length, bytes, TEXT_ALS_PARTIAL, FRWC, 0x0010);
}

void ZyrpStructTransferExtraOptions::_setString(ZyrpStructBytes& s, uint16_t length, const void* bytes,
                                                const char* text) {
    refuseNull(length, bytes, text, __LINE__);
    s.set(length, bytes, CLAZZ, __LINE__);
}

void ZyrpStructTransferExtraOptions::_setString(ZyrpStructBytes& s, uint16_t length, const void* bytes,
                                                const char* text, Word word, uint16_t bit, bool rsync) {
    _setString(s, length, bytes, text);
    _words[word].set(bit);
    if (rsync) _rsyncMark();
}

void ZyrpStructTransferExtraOptions::_setName(ZyrpStructBytes& s, uint16_t length, const void* bytes, uint16_t bit) {
    // Passes no text, so a null name of non-zero length throws without a message.
    _setString(s, length, bytes, nullptr);
    if (length != 0) {
        _words[FAF].set(bit);
    } else {
        // Unlike the other strings, an empty name is withdrawn from the wire rather than sent with
        // a zero count.
        _words[FAF].clear(bit);
    }
}

void ZyrpStructTransferExtraOptions::_setMap(Map& map, uint16_t bit, uint16_t flags, uint16_t fromLength,
                                             const void* from, uint16_t toLength, const void* to) {
    // Both halves are checked and stored in locals before the map is touched, so a failure on the
    // second cannot leave a new from beside an old to.
    refuseNull(fromLength, from, TEXT_DATA, __LINE__);
    refuseNull(toLength, to, TEXT_DATA, __LINE__);
    ZyrpStructBytes fromCopy, toCopy;
    fromCopy.set(fromLength, from, CLAZZ, __LINE__);
    toCopy.set(toLength, to, CLAZZ, __LINE__);
    map.from = std::move(fromCopy);
    map.to = std::move(toCopy);
    map.flags = flags;
    _words[FAEX].set(bit);
    _rsyncMark();
}

uint32_t ZyrpStructTransferExtraOptions::_length() const {
    Sizer sizer;
    _walk(*this, sizer);
    // A record with no bit set is 32 bytes; announcing just the buffer size makes it 40.
    return static_cast<uint32_t>(FLAG_WORDS_BYTES_ + sizer.n);
}

void ZyrpStructTransferExtraOptions::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_netio != 0) return;
    ZyrpStructFieldWriter out(io);
    for (const auto& word : _words) out.u16(word.get());
    // Fills up the flag area: words 9 to 15 go out as zero, 14 bytes.
    for (size_t spare = NAMED_WORDS; spare < FLAG_WORDS_BYTES_ / 2; ++spare) out.u16(0);
    Writer writer(out);
    _walk(*this, writer);
    _netio = out.count();
}

size_t ZyrpStructTransferExtraOptions::s_recv(filter::ZyrpMessageIOFilter* io, size_t size) {
    if (_netio != 0) return 0;
    // Without this the flag words could not all be read; any shortfall after them is left to the
    // field reader.
    if (size < FLAG_WORDS_BYTES_) throw ZyrpStructException(CLAZZ, __LINE__);
    ZyrpStructFieldReader in(io, size, size, CLAZZ, __LINE__);
    // Must precede the walk, which takes every decision from these words. Bits that announce no
    // field are kept as received.
    for (auto& word : _words) word.assign(in.u16());
    in.skip(FLAG_WORDS_BYTES_ - 2 * NAMED_WORDS);
    Reader reader(in);
    _walk(*this, reader);
    // The whole size counts as read, including bytes the walk left over, since the caller passes
    // the padding in with the record.
    _netio = size;
    // Takes the buffer over from the reader, because the strings filled by the walk point into it.
    _block = in.release();
    return size;
}

}  // namespace _zyr::proto::msg::_struct::body
