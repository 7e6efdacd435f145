#pragma once

#include <cstdint>
#include <string>

#include "engine/transfer/files/ZyrdtSyncFile.h"

namespace _zyr::driver::transfer::initiator {

class ZyrdtiSource;

// What mapping a specifier below a directory source takes of the source: the
// same for every query the peer asks beneath it, so a responder works it out
// once per source (spelling the source's name and normal path for each query
// cost more than the rest of the mapping).
struct ZyrdtiSourceBelow {
    // The specifier lies below as it stands (a source that ends in a
    // separator stands for its contents); else head is taken off its front.
    bool whole = false;
    std::string head;
    // The source's normal path, without a closing separator.
    std::string local;

    // With relative paths, head is "./" and what follows the "/./" marker of
    // the source's path (or that whole path) and "/".
    static ZyrdtiSourceBelow of(const ZyrdtiSource& source, bool relative);
};

// One mirroring query of the receiving side, held by the sending side: the
// specifier the query named (relative to the destination, such as
// "./name/sub/file") and, once mapped onto one of the transfer's sources,
// the local path it stands for. The record has no path until then.
class ZyrdtiSyncFile : public ZyrdtSyncFile {
public:
    static constexpr uint8_t STATE_WAITING_ = 0;
    static constexpr uint8_t STATE_CONFIRMING_ = 1;
    static constexpr uint8_t STATE_CONFIRMED_ = 18;
    static constexpr uint8_t STATE_SYNCING_ = 33;
    static constexpr uint8_t STATE_COMPLETED_ = 127;
    static constexpr uint8_t STATE_REJECTED_ = 254;
    static constexpr uint8_t STATE_ERROR_ = 255;

    // A new record owned by the caller; memory running out throws
    // SefoStdException.
    static ZyrdtiSyncFile* createInstance(uint32_t sequence, const std::string& specifier);

    ZyrdtiSyncFile(uint32_t sequence, std::string specifier);
    ~ZyrdtiSyncFile() override;

    // Maps the specifier onto the source and answers whether it lies there.
    // As a directory, the specifier is taken below the source: the whole of
    // it when the source ends in a separator (it stands for its contents),
    // else what follows "./<source name>/". As a file, the source must be a
    // regular file whose name the specifier is, alone or after "./". Names
    // compare exactly. With relative paths, a directory source stands for
    // what follows the "/./" marker of its path (src/./a/b lands in a/b),
    // or for the whole path without one, and the specifier is taken below
    // "./a/b/". A mapped record
    // takes the local path, and the source's index unless its index is
    // fixed. A failure on the way throws SefoStdException with it as cause.
    bool setSource(const ZyrdtiSource& source, bool asDirectory, bool relative = false);
    // The same, as a directory, with what the source gives every query
    // worked out before (ZyrdtiSourceBelow::of the same source).
    bool setSourceBelow(const ZyrdtiSource& source, const ZyrdtiSourceBelow& below);

    bool hasFixedSourceIndex() const { return _sourceIndexFixed; }
    // SefoIllegalStateException while the index is not fixed.
    uint32_t getFixedSourceIndex() const;
    void fixSourceIndex() { _sourceIndexFixed = true; }

    void setAbortReason(uint16_t reason) { _abortReason = reason; }
    uint16_t getAbortReason() const { return _abortReason; }

private:
    // Maps below the directory source (below) or onto the file source (null).
    bool _setMapped(const ZyrdtiSource& source, const ZyrdtiSourceBelow* below);
    bool _mapBelow(const ZyrdtiSourceBelow& below, std::string& local) const;
    bool _mapAsFile(const ZyrdtiSource& source, std::string& local) const;

    bool _sourceIndexFixed = false;
    uint32_t _sourceIndex = 0;
    uint16_t _abortReason = 0;
};

}  // namespace _zyr::driver::transfer::initiator
