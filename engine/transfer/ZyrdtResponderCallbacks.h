#pragma once

#include <cstdint>
#include <vector>

#include "engine/operations/driver/VuriResponder.h"

namespace _zyr::driver::transfer {

namespace responder {
class ZyrdtrDirectory;
}

// The receiving half of a transfer as its session adapter sees it (the
// facade ZyrdtResponder_ implements it): the
// session's callbacks of the receiving side, which the adapter calls from
// the session's threads once the half has registered with it. The path and
// link target given to notifyFileRequest and notifyDirectoryRequest are in
// the host's encoding, with '/' as separator.
class ZyrdtResponderCallbacks : public VuriResponder {
public:
    using VuriResponder::VuriResponder;

    virtual void completeRequest(bool fin) = 0;
    virtual void completeFileResponse(uint32_t sequence) = 0;
    virtual void completeFileSyncRequest(uint32_t sequence) = 0;
    virtual void completeReset(uint16_t reason) = 0;
    virtual void failRequest(bool fin) = 0;
    virtual void failFileResponse(uint32_t sequence) = 0;
    virtual void failFileSyncRequest(uint32_t sequence) = 0;
    virtual void failReset(uint16_t reason) = 0;
    virtual void notifySignal(bool reset, uint16_t reason) = 0;
    virtual void notifyRequest(bool fin) = 0;
    virtual void notifyRequestModuleFinished(uint8_t moduleNumber) = 0;
    // One element of a FILE REQUEST. The half may add the directories it
    // makes of the element to directories; it keeps the records, the list
    // stays the caller's.
    virtual void notifyFileRequest(uint32_t sequence, uint32_t sourceIndex, bool preConfirm, bool confirm, bool abort,
                                   char separator, uint16_t pathLength, const char* path, uint16_t linkTargetLength,
                                   const char* linkTarget, bool indicatesFile, bool indicatesDirectory,
                                   bool indicatesLink, bool device, bool special, bool indicatesPath,
                                   bool indicatesRelative, uint8_t digestAlgorithm, uint16_t digestLength,
                                   const uint8_t* digest, uint64_t fileLength, uint8_t attributesType,
                                   uint16_t attributesLength, const uint8_t* attributes, bool hasLastModified,
                                   int64_t lastModified, bool resumeRequested,
                                   std::vector<responder::ZyrdtrDirectory*>& directories, bool directoryEnter,
                                   bool directoryExit, bool includesSourceDirectoryName, uint16_t abortReason) = 0;
    // One directory request of a FILE REQUEST's element, before the element.
    virtual void notifyDirectoryRequest(bool ifMade, bool always, uint8_t attributesType, uint16_t attributesLength,
                                        const uint8_t* attributes, uint16_t pathLength, const char* path,
                                        bool includesSourceDirectoryName) = 0;
    // One DATA CHUNK, or one chunk that a local copy's sending half hands
    // straight over (ZyrpSessionResponder_::takeLocalDataChunk).
    // receiveBuffer, when not null, is the whole block the chunk was
    // received into, and data and digest point into it; otherwise data and
    // digest are buffers of their own, handed over only when the chunk
    // carries aligned data, the session is a loop-back or the sending half
    // hands them straight over. The half takes over what it is handed. A
    // held chunk (only one handed straight over) leaves the writer asleep
    // for a few more, until releaseHeldDataChunks.
    virtual void notifyDataChunk(uint32_t sequence, uint8_t* receiveBuffer, uint64_t offset, uint32_t length,
                                 uint32_t alignedLength, uint8_t* data, uint32_t sourceInfoSize,
                                 uint8_t digestAlgorithm, uint16_t digestLength, uint8_t* digest, bool fin,
                                 uint64_t finFileSize, uint8_t finDigestAlgorithm, uint16_t finDigestLength,
                                 const uint8_t* finDigest, bool fileOperation, bool held) = 0;
    // Wakes the writer for the chunks held.
    virtual void releaseHeldDataChunks() = 0;
    virtual void notifyFileSyncResponse(uint32_t sequence, uint16_t errorReason) = 0;
    virtual void notifyHeaderBlockSize(uint32_t size) = 0;
    virtual void notifyTransportIntoUnavailable() = 0;
};

}  // namespace _zyr::driver::transfer
