#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "engine/transfer/reading/ZyrdtDigestValue.h"
#include "engine/transfer/files/ZyrdtFile.h"
#include "engine/transfer/files/ZyrdtFileNames.h"
#include "engine/transfer/reading/ZyrdtFileReader.h"
#include "engine/transfer/files/ZyrdtResumeAmount.h"
#include "engine/transfer/initiator/sources/ZyrdtiDirectory.h"

namespace _zyr::util {
class ZyruHashWrapper;
}

namespace _zyr::driver::transfer::initiator {

// The sending side's record of one entry of a transfer (a regular file, a
// directory enter or exit marker, a link, a device or a special file) from
// the walk that lists it until the manager lets it go: what the peer is to
// make of it, the reader of its data, the resume position the peer granted,
// its whole-file digest, the bytes already handed to the session and the
// number of workers reading it. Held like every transfer file (see
// ZyrdtFile); the last hold deletes the reader and the attached directories.
class ZyrdtiFile final : public ZyrdtFile {
public:
    // The data and end states of the sending side; the others are every
    // transfer file's.
    static constexpr uint8_t STATE_TRANSFER_ = 0x21;
    static constexpr uint8_t STATE_READ_FINISHED_ = 0x7C;
    static constexpr uint8_t STATE_SUPPLY_FINISHED_ = 0x7D;
    static constexpr uint8_t STATE_WFIN_RECEIVED_ = 0x7E;
    static constexpr size_t DIGEST_CAPACITY_ = ZyrdtDigestValue::CAPACITY_;

    // How a file's reader is made; the manager fills one for the side.
    using ReaderOptions = ZyrdtFileReader::Options;

    // The mode, owner, group and modification time (seconds) reported for
    // the file; all 0 when its attributes were not read.
    struct ReportedAttributes {
        uint16_t mode = 0;
        uint32_t uid = 0;
        uint32_t gid = 0;
        int64_t modificationTime = 0;
    };

    // A new record over the file, whose inner file it takes over, held once
    // by the caller (a caller that keeps its own passes a clone,
    // ZyrFile(&file)); memory running out throws SefoStdException, a file
    // holding no inner file SefoIllegalArgumentException.
    static boost::intrusive_ptr<ZyrdtiFile> createInstance(
        _zyr::_rt::ZyrFile&& file, uint32_t sequence, const std::string& specifier, const std::string& linkTargetName,
        bool pathSpecifier, bool relativeSpecifier, bool asDirectory, bool asLink, bool asDevice, bool asSpecial,
        uint32_t sourceIndex, bool directoryEnter, bool directoryExit, bool includesSourceDirectoryName);

    // Under the file's lock. The data and end states keep their order
    // whatever order the notices come in: a transfer start after reading
    // finished, or a read finished after supply or writing finished, is not
    // applied; supply finished after the peer's write-finished notice (or
    // the other way round) completes the file, so exactly one of the two
    // sees the completion. Returns the state stored. The reason variant
    // also stores the reason, which the file keeps through the states that
    // follow: the peer's write-finished reason is the file's outcome even
    // when its supply finishes after it.
    uint8_t updateState(uint8_t state, uint8_t* previous = nullptr) override;
    uint8_t updateState(uint8_t state, uint16_t reason, uint8_t* previous = nullptr) override;

    bool isPathSpecifier() const { return _pathSpecifier; }
    bool isRelativeSpecifier() const { return _relativeSpecifier; }
    const std::string& getLinkTargetName() const { return _linkTargetName; }
    // The path and normalized path every report of the file carries, made
    // once with the record: the path never changes, and each step of the
    // file reported them, normalizing the path again every time.
    const ZyrdtFileNames& getNames() const { return _names; }
    // The target of a link sent as a link; empty for every other entry.
    std::string getReportedLinkTarget() const;
    ReportedAttributes getReportedAttributes() const;

    bool isNeededToDiffStrict() const { return _neededToDiffStrict; }
    void setNeededToDiffStrict(bool needed) { _neededToDiffStrict = needed; }

    // A digest longer than 256 bytes throws SefoIllegalArgumentException.
    void setDigest(const uint8_t* bytes, uint16_t length, uint8_t algorithm);
    bool hasDigest() const { return _digest.present(); }
    const uint8_t* getDigestPtr() const { return _digest.data(); }
    uint16_t getDigestLength() const { return _digest.length(); }
    uint8_t getDigestAlgorithm() const { return _digest.algorithm(); }

    bool isResumeRequest() const { return _resumeRequest; }
    void setResumeRequest(bool request) { _resumeRequest = request; }
    // A position past the file's size throws SefoIllegalArgumentException
    // and changes nothing; the size itself is accepted.
    void setResume(uint64_t position, bool reducesAmount);
    bool hasResumePosition() const { return _resume.position() != 0; }
    uint64_t getResumePosition() const { return _resume.position(); }
    // A resume agreed with the peer counts as a first part held, also
    // before any byte past it was acknowledged.
    bool hasFirstPartAtDestination() const override {
        return ZyrdtFile::hasFirstPartAtDestination() || hasResumePosition();
    }

    // The file's reader, made on the first call (then made is set when
    // given) and moved to the resume position when asked. Running out of
    // memory throws SefoStdException; a reader that cannot be made throws
    // as its constructor does, a SefoStdException of it becoming a
    // VuriException (reason 0) with it as cause. openBeneath, when given,
    // opens the file (a descriptor, or an exception) where its path must
    // not be resolved again: the reader reads what it opened.
    ZyrdtFileReader* getReaderPtr(const ReaderOptions& options, const _zyr::util::ZyruHashWrapper* digest,
                                  bool seekToResume, bool* made = nullptr,
                                  const std::function<int()>& openBeneath = {});
    void closeReader();
    // Sets abort when the file has a reader and has failed or was rejected.
    void checkAbortReading(bool& abort);

    // A reader announces itself before it reads and leaves after; a file
    // that has failed or was rejected refuses new readers with VuriException
    // (reason 0), and then readingEnded must not follow.
    void readingStarted();
    void readingEnded();
    // Returns once no reader is left.
    void waitForNoReadingReference();

    // The bytes to send: the size, less the resume position when the resume
    // reduces the amount.
    uint64_t getActualAmountToSend() const { return _resume.expected(getFileSize()); }
    uint64_t getAmountSentRemaining() const { return _resume.remaining(getFileSize()); }
    // Counts bytes handed to the session, never beyond the amount to send;
    // returns the bytes counted. Called by the supplier's thread only.
    uint64_t addAmountSentInFileSize(uint64_t bytes) { return _resume.add(getFileSize(), bytes); }

    size_t getNumberOfDirectories() const { return _directories.size(); }
    // An index at or past the end throws std::out_of_range.
    const ZyrdtiDirectory& getDirectory(size_t index) const { return *_directories.at(index); }
    ZyrdtiDirectory& getDirectory(size_t index) { return *_directories.at(index); }
    // Takes the directory; a null one throws SefoNullPointerException.
    void addDirectory(ZyrdtiDirectory* directory);

protected:
    ZyrdtiFile(_zyr::_rt::ZyrFile&& file, uint32_t sequence, const std::string& specifier,
               const std::string& linkTargetName, bool pathSpecifier, bool relativeSpecifier, bool asDirectory,
               bool asLink, bool asDevice, bool asSpecial, uint32_t sourceIndex, bool directoryEnter,
               bool directoryExit, bool includesSourceDirectoryName);
    ~ZyrdtiFile() override;

private:
    bool _pathSpecifier;
    bool _relativeSpecifier;
    std::string _linkTargetName;
    const ZyrdtFileNames _names;
    bool _neededToDiffStrict = false;
    ZyrdtDigestValue _digest;
    bool _resumeRequest = false;
    ZyrdtResumeAmount _resume;
    std::unique_ptr<ZyrdtFileReader> _reader;
    int32_t _readingCount = 0;
    // Made by the first wait for readers to leave, under the record's lock:
    // most files are let go with no reader left, and a condition of every
    // record's own cost an allocation and its set-up for each file walked.
    std::unique_ptr<std::condition_variable_any> _readersLeft;
    std::vector<std::unique_ptr<ZyrdtiDirectory>> _directories;
};

using ZyrdtiFileRef = boost::intrusive_ptr<ZyrdtiFile>;

}  // namespace _zyr::driver::transfer::initiator
