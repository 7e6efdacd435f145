#pragma once

#include <memory>
#include <vector>

#include "engine/session/ZyrpString.h"
#include "engine/transfer/session/queues/VuriTransferFileRequestMessageQueue.h"

namespace _zyr::driver {
class VuriStringConverter;
}

namespace _zyr::driver::transfer::session::mq {

// Offers the files found to the peer for its first judgement: each element
// holds the file's sequence, request type 1, its path and link target in
// the session's encoding, what it is to be made as, its attributes, length
// and modification time (none of them for a file that was not found), the
// resume-request flag, its source index, one directory request per
// directory of its path and the reason when there is one.
class VuriTransferPreConfirmMessageQueue : public VuriTransferFileRequestMessageQueue {
public:
    static constexpr uint8_t REQUEST_TYPE_ = 1;
    static constexpr uint16_t ENTERS_DIRECTORY_ = 0x8000;
    static constexpr uint16_t LEAVES_DIRECTORY_ = 0x4000;
    static constexpr uint16_t INCLUDES_SOURCE_DIRECTORY_NAME_ = 0x2000;
    static constexpr uint16_t DEVICE_ = 0x0800;
    static constexpr uint16_t SPECIAL_ = 0x0400;

    // The sending driver's converter of paths into the session's encoding;
    // without one an offer throws SefoIllegalStateException.
    void setStringConverter(const VuriStringConverter* converter) { _converter = converter; }

    // One offer's element as it goes out: what a bundle writes of it, or
    // what a local copy hands its receiving half as it stands
    // (ZyrpSessionInitiator_::pairLocally).
    struct Offer {
        struct Directory {
            uint8_t attributesType = 0;
            uint16_t attributesLength = 0;
            const uint8_t* attributes = nullptr;
            std::unique_ptr<_zyr::proto::ZyrpString> relative;
        };
        uint32_t sequence = 0;
        bool hasSourceIndex = false;
        uint32_t sourceIndex = 0;
        std::unique_ptr<_zyr::proto::ZyrpString> path;
        std::unique_ptr<_zyr::proto::ZyrpString> target;
        bool isDirectory = false;
        bool isPath = false;
        bool isRelative = false;
        Attributes attributes;
        SizeAndTime sizeAndTime;
        bool resumeRequest = false;
        uint16_t extra = 0;
        uint16_t reason = 0;
        std::vector<Directory> directories;
    };
    // The element of the file, its paths in the session's encoding; its
    // attributes point into the records of the file and its directories.
    Offer describe(_zyr::driver::transfer::initiator::ZyrdtiFile& file, bool noApplicationIO, bool withModificationTime,
                   uint16_t reason) const;

protected:
    void _addRequest(_zyr::proto::msg::ZyrpMultipleFileRequestMessage& bundle,
                     _zyr::driver::transfer::initiator::ZyrdtiFile& file, uint64_t length, bool noApplicationIO,
                     bool withModificationTime, bool byNames, uint16_t reason) override;

private:
    static void _write(_zyr::proto::msg::ZyrpMultipleFileRequestMessage& bundle, const Offer& offer);

    const VuriStringConverter* _converter = nullptr;
};

}  // namespace _zyr::driver::transfer::session::mq
