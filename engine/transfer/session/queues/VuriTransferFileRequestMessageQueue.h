#pragma once

#include <cstdint>

#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/transfer/session/queues/VuriTransferBundlingMessageQueue.h"

namespace _zyr::driver::transfer::initiator {
class ZyrdtiFile;
}

namespace _zyr::driver::transfer::session::mq {

// The sending side's FILE REQUESTs of one request type, always in the
// multiple form: the files offered gather in one bundle while it stays
// below the maximum number of elements, the maximum message length and the
// maximum total file length; a file that would take the bundle's file
// length to that maximum or past it closes the bundle and opens the next.
// Each kind of request writes its own element. No lock of its own: the
// sending session adapter serialises every call.
class VuriTransferFileRequestMessageQueue
    : public VuriTransferBundlingMessageQueue<_zyr::proto::msg::ZyrpMultipleFileRequestMessage> {
public:
    VuriTransferFileRequestMessageQueue();

    virtual void setNumberOfSources(uint32_t number) { _numberOfSources = number; }
    virtual void setMaximumFileSizeOfFileRequests(uint32_t bytes) { _maximumFileSize = bytes; }
    // False, changing nothing, when the queue is full; a null file throws
    // SefoNullPointerException.
    virtual bool offer(_zyr::driver::transfer::initiator::ZyrdtiFile* file, bool noApplicationIO,
                       bool withModificationTime, bool byNames, uint16_t reason);

protected:
    // The file's length as a request carries it and its modification time
    // in seconds when known. Only a regular file counts its size: no data
    // follows the request of a directory, link, device or special file, and
    // a link's own length would be its target's. With no application I/O
    // nothing is read again; otherwise the attributes are read again with
    // the extra parts asked for. length: the file's requested length, as
    // offer measured it once.
    struct SizeAndTime {
        uint64_t length = 0;
        bool hasModificationTime = false;
        int64_t modificationTime = 0;
    };
    static SizeAndTime _querySizeAndTime(_zyr::driver::transfer::initiator::ZyrdtiFile& file, uint64_t length,
                                         bool noApplicationIO, bool withModificationTime, uint32_t extraParts);
    // The file's attributes as a request carries them, pointing into the
    // file's record; present is false for a file without them.
    struct Attributes {
        bool present = false;
        uint8_t type = 0;
        uint16_t length = 0;
        const uint8_t* bytes = nullptr;
    };
    static Attributes _attributesOf(const _zyr::driver::transfer::initiator::ZyrdtiFile& file);
    static void _writeAttributes(_zyr::proto::msg::ZyrpMultipleFileRequestMessage& bundle,
                                 const Attributes& attributes);

    // Writes one closed element for the file into the bundle; length is the
    // file's requested length.
    virtual void _addRequest(_zyr::proto::msg::ZyrpMultipleFileRequestMessage& bundle,
                             _zyr::driver::transfer::initiator::ZyrdtiFile& file, uint64_t length, bool noApplicationIO,
                             bool withModificationTime, bool byNames, uint16_t reason) = 0;
    uint32_t _getNumberOfSources() const { return _numberOfSources; }
    static uint64_t _requestedLength(const _zyr::driver::transfer::initiator::ZyrdtiFile& file);

private:
    uint32_t _numberOfSources = 0;
    uint32_t _maximumFileSize = 0;
};

}  // namespace _zyr::driver::transfer::session::mq
