#pragma once

#include <time.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "engine/operations/files/VuriOperationFile.h"
#include "sefo/io/SefoFileAttributes.h"

namespace _zyr::driver::transfer {

namespace session {
class VuriTransferFileAnalysisInfo;
}

// One file, directory, link or device in flight in a transfer, with what the
// peer told about its copy. Several worker threads and the session's threads
// hold the same record at once, so it counts its holders: whoever creates it
// holds it once, retain adds a holder, release gives one back and the last
// release deletes the record. It is never deleted directly.
class ZyrdtFile : public VuriOperationFile {
public:
    static constexpr int64_t MAXIMUM_WRITTEN_POSITION_ = INT64_MAX;
    // The states both sides share, from the offer to its end; each side adds
    // its data and end states between accepted and completed.
    static constexpr uint8_t STATE_WAITING_ = 0;
    static constexpr uint8_t STATE_PRE_CONFIRMING_ = 1;
    static constexpr uint8_t STATE_PRE_CONFIRMED_ = 2;
    static constexpr uint8_t STATE_CONFIRMING_ = 0x11;
    static constexpr uint8_t STATE_ACCEPTED_ = 0x12;
    static constexpr uint8_t STATE_COMPLETED_ = 0x7F;
    static constexpr uint8_t STATE_REJECTED_ = 0xFE;
    static constexpr uint8_t STATE_ERROR_ = 0xFF;

    // The receiving side's form: the size is fixed and the path stays empty
    // until the owner sets it; length() answers the size until then and the
    // length on disk after.
    ZyrdtFile(std::string specifier, uint64_t fileSize, uint32_t sequence, uint32_t sourceIndex, bool directoryEnter,
              bool directoryExit, bool includesSourceDirectoryName);
    // The sending side's form: the path is the file's; a symbolic link sent
    // as a link counts 0 bytes and its attributes are read without following
    // it, and so, once it is found so, is a link that leads nowhere
    // (dangling, a loop, through a missing directory), which counts 0 bytes
    // too. The record takes the file's inner file over; a file that holds
    // none throws SefoIllegalArgumentException.
    ZyrdtFile(std::string specifier, _zyr::_rt::ZyrFile&& file, uint32_t sequence, uint32_t sourceIndex,
              bool symlinkAsLink, bool directoryEnter, bool directoryExit, bool includesSourceDirectoryName);

    void retain() noexcept { _holders.fetch_add(1, std::memory_order_relaxed); }
    void release() noexcept {
        if (_holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

    uint64_t length() const override;

    // Each sets the state (and reason) under the file's lock, hands back the
    // previous state when asked and returns the state set.
    virtual uint8_t updateState(uint8_t state, uint8_t* previous = nullptr) = 0;
    virtual uint8_t updateState(uint8_t state, uint16_t reason, uint8_t* previous = nullptr) = 0;

    // What the entry is to become at the destination.
    bool isToPerformAsDirectory() const { return _asDirectory; }
    bool isToPerformAsLink() const { return _asLink; }
    bool isToPerformAsDevice() const { return _asDevice; }
    bool isToPerformAsSpecial() const { return _asSpecial; }
    bool isToPerformAsDirectoryNonReferent() const { return _asDirectory && !_asLink; }
    bool isToPerformAsRegularFile() const { return !_asDirectory && !_asLink && !_asDevice && !_asSpecial; }

    const std::string& getSpecifier() const { return _specifier; }
    uint32_t getSequence() const { return _sequence; }
    uint32_t getSourceIndex() const { return _sourceIndex; }
    uint64_t getFileSize() const { return _fileSize; }
    void setFileSize(uint64_t size) { _fileSize = size; }
    bool isDirectoryEnter() const { return _directoryEnter; }
    bool isDirectoryExit() const { return _directoryExit; }
    bool includesSourceDirectoryNameInSpecifier() const { return _includesSourceDirectoryName; }
    bool isDereferenceSymlink() const { return _derefSymlink; }

    void setAcknowledgeSequence(uint64_t position) { _acknowledgeSequence = position; }
    uint64_t getAcknowledgeSequence() const { return _acknowledgeSequence; }
    // Whether the destination holds a first part of the file: bytes were
    // acknowledged as written, or (in the sides' own records) a resume from
    // a position was agreed. Such a file still unfinished when the transfer
    // ends is recorded as still in transfer ("ST"), for a later run to
    // resume.
    virtual bool hasFirstPartAtDestination() const { return _acknowledgeSequence != 0; }
    // True once, the first time the destination holds the file's first held
    // bytes and more of it is to come: when its "ST" record is written, for a
    // run that ends without its end-of-transfer dump to leave the file
    // recorded as in transfer. A file whose data arrives at once is recorded
    // only by its outcome.
    bool takeInTransferRecord(uint64_t held) {
        if (_inTransferRecorded || held == 0 || held >= _fileSize) return false;
        _inTransferRecorded = true;
        return true;
    }

    // The file's own attributes, loaded in the given packed form. A dangling
    // link read while following links is read again as the link itself, and
    // later reads of this file no longer follow it.
    void readFileAttributes(uint32_t type);
    bool hasFileAttributes() const { return !_attributes.empty(); }
    uint32_t getFileAttributesType() const { return _attributes.getType(); }
    size_t getFileAttributesLength() const { return _attributes.getLength(); }
    const uint8_t* getFileAttributesPtr() const { return _attributes.getBufferPtr(); }
    // A value missing from the block throws VuriException (reason 0) with
    // the block's exception as cause.
    uint16_t getMode() const;
    uint32_t getUID() const;
    uint32_t getGID() const;
    int64_t getATime(struct timespec* out) const;
    int64_t getMTime(struct timespec* out) const;
    int64_t getCTime(struct timespec* out) const;
    int64_t getSize() const;
    uint32_t getWinAttributes() const;
    void setWinAttributes(uint32_t attributes) { _attributes.setWinAttributes(attributes); }

    uint16_t getAbortReason() const { return _abortReason; }
    void setAbortReason(uint16_t reason) { _abortReason = reason; }

    // The peer's stat of its copy.
    void setCounterFileStat(std::string path, int64_t size, int64_t lastModified);
    bool hasCounterFileStat() const { return _hasCounterFileStat; }
    const std::string& getCounterPath() const { return _counterPath; }
    int64_t getCounterSize() const { return _counterSize; }
    int64_t getCounterLastModified() const { return _counterLastModified; }

    // The peer's attributes of its copy, from the packed form it sent; a
    // later call replaces the block. The getters throw
    // SefoIllegalStateException while there is none.
    void setCounterFileAttributes(uint8_t type, uint16_t length, const uint8_t* bytes);
    bool hasCounterFileAttributes() const { return _counterAttributes != nullptr; }
    // The block itself; null while there is none.
    const sefo::io::SefoFileAttributes* getCounterFileAttributes() const { return _counterAttributes.get(); }
    uint16_t getCounterFileMode() const;
    uint32_t getCounterFileUID() const;
    uint32_t getCounterFileGID() const;
    int64_t getCounterFileATime(struct timespec* out) const;
    int64_t getCounterFileMTime(struct timespec* out) const;
    int64_t getCounterFileCTime(struct timespec* out) const;
    uint32_t getCounterFileWinAttributes() const;

    // The peer's analysis of its copy; the queries throw
    // SefoIllegalStateException while there is none.
    void setCounterFileAnalysisInformation(uint8_t type, uint16_t length, const uint8_t* bytes);
    bool hasCounterFileAnalysisInformation() const { return _counterAnalysis != nullptr; }
    void queryCounterFileAnalysisInformationItemChanges(uint8_t* out) const;
    uint16_t getCounterFileAnalysisInformationChecksumLength() const;
    const uint8_t* getCounterFileAnalysisInformationChecksumPtr() const;

    // Bytes written so far; never negative, saturating at 2^63-1 (logged
    // once per file). A negative value throws SefoIllegalArgumentException.
    void setWrittenPosition(int64_t position);
    void addWrittenPosition(int64_t delta);
    int64_t getWrittenPosition() const { return _writtenPosition; }

    void addIOFlags(uint32_t flags) { _ioFlags |= flags; }
    void clearIOFlags(uint32_t flags) { _ioFlags &= ~flags; }
    // True only when every given bit is set.
    bool hasIOFlags(uint32_t flags) const { return (_ioFlags & flags) == flags; }
    uint32_t getIOFlags() const { return _ioFlags; }

    void _updateDerefSymlink(bool deref);

protected:
    ~ZyrdtFile() override;

    void _setKind(bool asDirectory, bool asLink, bool asDevice, bool asSpecial) {
        _asDirectory = asDirectory;
        _asLink = asLink;
        _asDevice = asDevice;
        _asSpecial = asSpecial;
    }

private:
    const sefo::io::SefoFileAttributes& _counterBlock(int line) const;
    const session::VuriTransferFileAnalysisInfo& _counterAnalysisInfo(int line) const;
    void _noteWrittenMaximum();

    std::atomic<uint32_t> _holders{1};
    bool _asDirectory = false;
    bool _asLink = false;
    bool _asDevice = false;
    bool _asSpecial = false;
    std::string _specifier;
    uint32_t _sequence = 0;
    uint32_t _sourceIndex = 0;
    uint64_t _acknowledgeSequence = 0;
    bool _derefSymlink = false;
    bool _sizeFixed = false;
    uint64_t _fileSize = 0;
    sefo::io::SefoFileAttributes _attributes;
    uint16_t _abortReason = 0;
    bool _directoryEnter = false;
    bool _directoryExit = false;
    bool _includesSourceDirectoryName = false;
    bool _hasCounterFileStat = false;
    std::string _counterPath;
    int64_t _counterSize = 0;
    int64_t _counterLastModified = 0;
    std::unique_ptr<sefo::io::SefoFileAttributes> _counterAttributes;
    std::unique_ptr<session::VuriTransferFileAnalysisInfo> _counterAnalysis;
    uint32_t _ioFlags = 0;
    int64_t _writtenPosition = 0;
    bool _writtenPositionMaximumReported = false;
    bool _inTransferRecorded = false;
};

inline void intrusive_ptr_add_ref(ZyrdtFile* file) noexcept {
    file->retain();
}
inline void intrusive_ptr_release(ZyrdtFile* file) noexcept {
    file->release();
}

// One hold of a file; ZyrdtFileRef(file, false) adopts a hold already
// taken (the creator's, or one a container hands over).
using ZyrdtFileRef = boost::intrusive_ptr<ZyrdtFile>;

}  // namespace _zyr::driver::transfer
