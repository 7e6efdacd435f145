#pragma once

#include "engine/transfer/session/queues/VuriTransferFileRequestMessageQueue.h"

namespace _zyr::driver::transfer::session::mq {

// Offers accepted files for transfer: each element holds the file's
// sequence, request type 2, its attributes read again (owner and group
// names with by names), its length, its modification time when asked for,
// its digest when it has one and the resume-request flag.
class VuriTransferConfirmMessageQueue : public VuriTransferFileRequestMessageQueue {
public:
    static constexpr uint8_t REQUEST_TYPE_ = 2;

    // One confirmation's element as it goes out: what a bundle writes of it,
    // or what a local copy hands its receiving half as it stands
    // (ZyrpSessionInitiator_::pairLocally).
    struct Confirm {
        uint32_t sequence = 0;
        Attributes attributes;
        SizeAndTime sizeAndTime;
        bool hasDigest = false;
        uint8_t digestAlgorithm = 0;
        uint16_t digestLength = 0;
        const uint8_t* digest = nullptr;
        bool resumeRequest = false;
    };
    // The element of the file, its attributes read again; they and the
    // digest point into the file's records.
    static Confirm describe(_zyr::driver::transfer::initiator::ZyrdtiFile& file, bool noApplicationIO,
                            bool withModificationTime, bool byNames);

protected:
    void _addRequest(_zyr::proto::msg::ZyrpMultipleFileRequestMessage& bundle,
                     _zyr::driver::transfer::initiator::ZyrdtiFile& file, uint64_t length, bool noApplicationIO,
                     bool withModificationTime, bool byNames, uint16_t reason) override;
};

}  // namespace _zyr::driver::transfer::session::mq
