#pragma once
// The question whether a file passes the application's own filter.
#include <cstdint>
#include <ctime>
#include <string>

#include "engine/transfer/interaction/ZyrdtQuestionFile.h"
#include "sefo/util/SefoConfirmationEvent.h"

namespace _zyr::driver::transfer::interaction {

class VuriTransferFileFilterEvent : public sefo::util::interaction::SefoConfirmationEvent {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::transfer::interaction::VuriTransferFileFilterEvent";
    // Information word: the file exists, and what kind it is (at most one).
    static constexpr uint32_t INFO_EXISTS_ = 0x00000001;
    static constexpr uint32_t INFO_REGULAR_FILE_ = 0x01000000;
    static constexpr uint32_t INFO_DIRECTORY_ = 0x02000000;
    static constexpr uint32_t INFO_SYMLINK_ = 0x04000000;  // a link that is not followed

    VuriTransferFileFilterEvent() = default;
    ~VuriTransferFileFilterEvent() override = default;

    virtual void setInitiator(bool value) { _initiator = value; }
    virtual bool isInitiator() const { return _initiator; }
    // More than one kind, or exists without a kind, raises
    // SefoIllegalArgumentException; nothing at all leaves the word as it is.
    virtual void setSourceInfo(bool regularFile, bool directory, bool symlink, bool exists);
    virtual uint32_t getSourceInfo() const { return _sourceInfo; }
    virtual void setSourceIndex(uint32_t value) { _sourceIndex = value; }
    virtual uint32_t getSourceIndex() const { return _sourceIndex; }
    virtual void setSourcePath(const std::string& value) { _source.path = value; }
    virtual const std::string& getSourcePath() const { return _source.path; }
    virtual void setSourceSize(int64_t value) { _source.size = value; }
    virtual int64_t getSourceSize() const { return _source.size; }
    virtual void setSourceDateAndTimeModified(const struct tm* value) { _source.setModified(value, CLAZZ_); }
    virtual void querySourceDataAndTimeModified(struct tm* out) const { _source.queryModified(out, CLAZZ_); }
    virtual void setDestinationInfo(bool regularFile, bool directory, bool symlink, bool exists);
    virtual uint32_t getDestinationInfo() const { return _destinationInfo; }
    virtual void setDestinationPath(const std::string& value) { _destination.path = value; }
    virtual const std::string& getDestinationPath() const { return _destination.path; }
    virtual void setDestinationSize(int64_t value) { _destination.size = value; }
    virtual int64_t getDestinationSize() const { return _destination.size; }
    virtual void setDestinationDateAndTimeModified(const struct tm* value) { _destination.setModified(value, CLAZZ_); }
    virtual void queryDestinationDataAndTimeModified(struct tm* out) const { _destination.queryModified(out, CLAZZ_); }

private:
    // The information word after the four flags, from the word before.
    static uint32_t infoOf(uint32_t word, bool regularFile, bool directory, bool symlink, bool exists);

    bool _initiator = false;
    uint32_t _sourceInfo = 0;
    uint32_t _sourceIndex = 0;
    ZyrdtQuestionFile _source;
    uint32_t _destinationInfo = 0;
    ZyrdtQuestionFile _destination;
};

}  // namespace _zyr::driver::transfer::interaction
