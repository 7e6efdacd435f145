#pragma once
// A receiving facade for the session adapters' tests and fuzzing: it writes
// one line per call it gets and keeps the pointers of each data chunk.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/operations/VuriStringConverter.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/transfer/ZyrdtResponderCallbacks.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace transfertest {

// A receiving facade that writes one line per call; data chunks keep the
// pointers they were given and free what they were handed.
class RecordingResponder : public _zyr::driver::transfer::ZyrdtResponderCallbacks {
public:
    struct Chunk {
        uint8_t* receiveBuffer;
        uint8_t* data;
        uint8_t* digest;
        uint32_t length;
        uint32_t aligned;
    };

    RecordingResponder() : ZyrdtResponderCallbacks(&converter) {}
    ~RecordingResponder() override;

    _zyr::driver::VuriStringConverter converter;
    std::vector<std::string> calls;
    std::vector<Chunk> chunks;
    // Makes the next notifyFileRequest fail as the facade does on a bad
    // element.
    bool failFileRequest = false;

    void start() override {}
    bool abort(uint16_t, bool) override { return true; }
    void unload() override {}
    bool isPerforming() const override { return true; }
    uint16_t getErrorCode() const override { return 0; }

    void completeRequest(bool fin) override { calls.push_back("completeRequest " + std::to_string(fin)); }
    void completeFileResponse(uint32_t s) override { calls.push_back("completeFileResponse " + std::to_string(s)); }
    void completeFileSyncRequest(uint32_t s) override {
        calls.push_back("completeFileSyncRequest " + std::to_string(s));
    }
    void completeReset(uint16_t r) override { calls.push_back("completeReset " + std::to_string(r)); }
    void failRequest(bool fin) override { calls.push_back("failRequest " + std::to_string(fin)); }
    void failFileResponse(uint32_t s) override { calls.push_back("failFileResponse " + std::to_string(s)); }
    void failFileSyncRequest(uint32_t s) override { calls.push_back("failFileSyncRequest " + std::to_string(s)); }
    void failReset(uint16_t r) override { calls.push_back("failReset " + std::to_string(r)); }
    void notifySignal(bool reset, uint16_t r) override {
        calls.push_back("notifySignal " + std::to_string(reset) + " " + std::to_string(r));
    }
    void notifyRequest(bool fin) override { calls.push_back("notifyRequest " + std::to_string(fin)); }
    void notifyRequestModuleFinished(uint8_t m) override {
        calls.push_back("notifyRequestModuleFinished " + std::to_string(m));
    }
    void notifyFileRequest(uint32_t sequence, uint32_t sourceIndex, bool preConfirm, bool confirm, bool abort, char,
                           uint16_t pathLength, const char* path, uint16_t targetLength, const char* target,
                           bool isFile, bool isDirectory, bool isLink, bool device, bool special, bool isPath,
                           bool isRelative, uint8_t digestAlgorithm, uint16_t digestLength, const uint8_t*,
                           uint64_t fileLength, uint8_t attributesType, uint16_t attributesLength, const uint8_t*,
                           bool hasLastModified, int64_t lastModified, bool resume,
                           std::vector<_zyr::driver::transfer::responder::ZyrdtrDirectory*>& directories, bool enter,
                           bool exit, bool includesSource, uint16_t abortReason) override;
    void notifyDirectoryRequest(bool ifMade, bool always, uint8_t attributesType, uint16_t attributesLength,
                                const uint8_t*, uint16_t pathLength, const char* path, bool includesSource) override;
    void notifyDataChunk(uint32_t sequence, uint8_t* receiveBuffer, uint64_t offset, uint32_t length,
                         uint32_t alignedLength, uint8_t* data, uint32_t sourceInfoSize, uint8_t digestAlgorithm,
                         uint16_t digestLength, uint8_t* digest, bool fin, uint64_t finFileSize,
                         uint8_t finDigestAlgorithm, uint16_t finDigestLength, const uint8_t* finDigest,
                         bool fileOperation, bool held) override;
    void releaseHeldDataChunks() override { calls.push_back("releaseHeldDataChunks"); }
    void notifyFileSyncResponse(uint32_t s, uint16_t r) override {
        calls.push_back("notifyFileSyncResponse " + std::to_string(s) + " " + std::to_string(r));
    }
    void notifyHeaderBlockSize(uint32_t size) override {
        calls.push_back("notifyHeaderBlockSize " + std::to_string(size));
    }
    void notifyTransportIntoUnavailable() override { calls.push_back("notifyTransportIntoUnavailable"); }
};

inline RecordingResponder::~RecordingResponder() {
    for (const Chunk& c : chunks) {
        if (c.receiveBuffer != nullptr) {
            std::free(c.receiveBuffer);
            continue;
        }
        _zyr::_rt::ZyrSystem::releasePayloadBuffer(c.data);
        std::free(c.digest);
    }
}

inline void RecordingResponder::notifyFileRequest(
    uint32_t sequence, uint32_t sourceIndex, bool preConfirm, bool confirm, bool abort, char, uint16_t pathLength,
    const char* path, uint16_t targetLength, const char* target, bool isFile, bool isDirectory, bool isLink,
    bool device, bool special, bool isPath, bool isRelative, uint8_t digestAlgorithm, uint16_t digestLength,
    const uint8_t*, uint64_t fileLength, uint8_t attributesType, uint16_t attributesLength, const uint8_t*,
    bool hasLastModified, int64_t lastModified, bool resume,
    std::vector<_zyr::driver::transfer::responder::ZyrdtrDirectory*>& directories, bool enter, bool exit,
    bool includesSource, uint16_t abortReason) {
    if (failFileRequest) throw sefo::_rt::SefoIllegalArgumentException("RecordingResponder", __LINE__);
    std::string line =
        "notifyFileRequest " + std::to_string(sequence) + " src=" + std::to_string(sourceIndex) +
        " kind=" + std::to_string(preConfirm) + std::to_string(confirm) + std::to_string(abort) +
        " path=" + (path ? std::string(path, pathLength) : "-") +
        " target=" + (target ? std::string(target, targetLength) : "-") + " as=" + std::to_string(isFile) +
        std::to_string(isDirectory) + std::to_string(isLink) + std::to_string(device) + std::to_string(special) +
        std::to_string(isPath) + std::to_string(isRelative) + " digest=" + std::to_string(digestAlgorithm) + ":" +
        std::to_string(digestLength) + " len=" + std::to_string(fileLength) +
        " attrs=" + std::to_string(attributesType) + ":" + std::to_string(attributesLength) +
        " mtime=" + (hasLastModified ? std::to_string(lastModified) : "-") + " resume=" + std::to_string(resume) +
        " dirs=" + std::to_string(directories.size()) + " extra=" + std::to_string(enter) + std::to_string(exit) +
        std::to_string(includesSource) + " abort=" + std::to_string(abortReason);
    calls.push_back(line);
}

inline void RecordingResponder::notifyDirectoryRequest(bool ifMade, bool always, uint8_t attributesType,
                                                       uint16_t attributesLength, const uint8_t*, uint16_t pathLength,
                                                       const char* path, bool includesSource) {
    calls.push_back("notifyDirectoryRequest " + std::to_string(ifMade) + std::to_string(always) + " " +
                    std::to_string(attributesType) + ":" + std::to_string(attributesLength) + " " +
                    std::string(path, pathLength) + " " + std::to_string(includesSource));
}

inline void RecordingResponder::notifyDataChunk(uint32_t sequence, uint8_t* receiveBuffer, uint64_t offset,
                                                uint32_t length, uint32_t alignedLength, uint8_t* data,
                                                uint32_t sourceInfoSize, uint8_t digestAlgorithm, uint16_t digestLength,
                                                uint8_t* digest, bool fin, uint64_t finFileSize,
                                                uint8_t finDigestAlgorithm, uint16_t finDigestLength,
                                                const uint8_t* finDigest, bool fileOperation, bool held) {
    chunks.push_back({receiveBuffer, data, digest, length, alignedLength});
    std::string line = "notifyDataChunk " + std::to_string(sequence) + " off=" + std::to_string(offset) +
                       " len=" + std::to_string(length) +
                       " data=" + std::string(reinterpret_cast<char*>(data), length) +
                       " source=" + std::to_string(sourceInfoSize) + " digest=" + std::to_string(digestAlgorithm) +
                       ":" + std::to_string(digestLength) + " fin=" + (fin ? std::to_string(finFileSize) : "-") +
                       " op=" + std::to_string(fileOperation);
    if (fin && finDigestLength != 0 && finDigest != nullptr) {
        line += " file-digest=" + std::to_string(finDigestAlgorithm) + ":" +
                std::string(reinterpret_cast<const char*>(finDigest), finDigestLength);
    }
    if (held) line += " held";
    calls.push_back(line);
}

}  // namespace transfertest
