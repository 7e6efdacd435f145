#pragma once

#include <cstdint>
#include <string>

#include "engine/transfer/ZyrdtProperties.h"

namespace _zyr::driver::transfer::responder {

// The receiving side's option snapshot: the shared options and what only the
// receiving side needs (the destination, the session's buffer size, the
// largest file it accepts, whether chunks arrive compressed, and two rules of
// atomic-like saving). The receiving-side manager fills it once in its
// set-up.
class ZyrdtrProperties : public ZyrdtProperties {
public:
    ZyrdtrProperties() = default;
    ~ZyrdtrProperties() override;

    // The shared set-up first (its exceptions pass through, a null driver
    // among them), then a negotiated compressor other than deflate throws
    // VuriException (reason 0).
    void setup(ZyrdtSessionDriver* sessionDriver, const _zyr::node::ZyrnProperties& properties,
               const VuriStringConverter* converter);

    const std::string& getDestination() const { return _destination; }
    // -1 until set up; 0 leaves the choice to the manager.
    int64_t getBufferSize() const { return _bufferSize; }
    // -1 for no limit.
    int64_t getMaximumFileSize() const { return _maximumFileSize; }
    uint32_t getMaximumNumberOfFileResponsesOnce() const { return getMaximumNumberOfFilesOnce(); }
    bool useDecompressor() const { return _useDecompressor; }
    bool isAtomicLikeSavingOverwriteTemporaryFile() const { return _atomicLikeSavingOverwriteTemporaryFile; }
    // Whether a file is written only after checking that the authenticated
    // user may write it: on the accepting side under privilege separation.
    bool isAtomicLikeSavingEffectiveAccessValidation() const { return _atomicLikeSavingEffectiveAccessValidation; }
    // Whether the temporary and partial directories are the peer's: on the
    // accepting side. The requesting side's (a download, a local copy) are
    // the user's own.
    bool isAtomicLikeSavingDirectoriesFromPeer() const { return _atomicLikeSavingDirectoriesFromPeer; }
    // The partial directory that a relative setting puts in each destination
    // folder, as a relative path without "." levels or a trailing "/"; empty
    // for an absolute one, one that leads out of the folder, or a run that
    // keeps no partial file. A mirror neither deletes nor reports it in a
    // folder it keeps, as rsync protects its relative --partial-dir: what it
    // holds is the data a resumed run continues, a live writer's among it.
    std::string getProtectedPartialDirectory() const;

private:
    std::string _destination;
    int64_t _bufferSize = -1;
    int64_t _maximumFileSize = -1;
    bool _useDecompressor = false;
    bool _atomicLikeSavingOverwriteTemporaryFile = false;
    bool _atomicLikeSavingEffectiveAccessValidation = false;
    bool _atomicLikeSavingDirectoriesFromPeer = true;
};

}  // namespace _zyr::driver::transfer::responder
