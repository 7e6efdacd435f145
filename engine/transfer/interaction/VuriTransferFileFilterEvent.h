#pragma once
// The question whether a file passes the application's own filter.
#include <cstdint>

#include "engine/transfer/interaction/ZyrdtFileQuestionEvent.h"

namespace _zyr::driver::transfer::interaction {

class VuriTransferFileFilterEvent : public ZyrdtFileQuestionEvent {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::transfer::interaction::VuriTransferFileFilterEvent";
    // Information word: the file exists, and what kind it is (at most one).
    static constexpr uint32_t INFO_EXISTS_ = 0x00000001;
    static constexpr uint32_t INFO_REGULAR_FILE_ = 0x01000000;
    static constexpr uint32_t INFO_DIRECTORY_ = 0x02000000;
    static constexpr uint32_t INFO_SYMLINK_ = 0x04000000;  // a link that is not followed

    VuriTransferFileFilterEvent() : ZyrdtFileQuestionEvent(CLAZZ_) {}
    ~VuriTransferFileFilterEvent() override = default;

    // More than one kind, or exists without a kind, raises
    // SefoIllegalArgumentException; nothing at all leaves the word as it is.
    virtual void setSourceInfo(bool regularFile, bool directory, bool symlink, bool exists);
    virtual uint32_t getSourceInfo() const { return _sourceInfo; }
    virtual void setSourceIndex(uint32_t value) { _sourceIndex = value; }
    virtual uint32_t getSourceIndex() const { return _sourceIndex; }
    virtual void setDestinationInfo(bool regularFile, bool directory, bool symlink, bool exists);
    virtual uint32_t getDestinationInfo() const { return _destinationInfo; }

private:
    // The information word after the four flags, from the word before.
    static uint32_t infoOf(uint32_t word, bool regularFile, bool directory, bool symlink, bool exists);

    uint32_t _sourceInfo = 0;
    uint32_t _sourceIndex = 0;
    uint32_t _destinationInfo = 0;
};

}  // namespace _zyr::driver::transfer::interaction
