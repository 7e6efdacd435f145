#pragma once
// What the managers of both sides of a transfer share beyond the driver
// manager: the digests by purpose (whole files, data chunks, the strict
// comparison), the file I/O alignment, and the two questions to the user,
// whether an existing file may be overwritten and whether a file passes the
// application's filter.
//
// The questions come from the worker threads of either side at once. The
// manager does not serialise them; the answer that holds for all files is
// one atomic word, so a thread never sees half of it, and the first such
// answer is the one that holds.
#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "engine/operations/driver/VuriManager.h"

namespace _zyr::security {
class ZyrsHashManager;
}
namespace _zyr::util {
class ZyruHashWrapper;
}
namespace _zyr::driver::transfer::interaction {
class ZyrdtOverwriteConfirmationEventHandler;
class VuriTransferFileFilterEventHandler;
}  // namespace _zyr::driver::transfer::interaction

namespace _zyr::driver::transfer {

class ZyrdtProperties;

class ZyrdtManager : public VuriManager {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::transfer::ZyrdtManager";

    // The process's console handler of the overwrite question, used while
    // no other handler is set.
    static interaction::ZyrdtOverwriteConfirmationEventHandler& defaultOverwriteHandler();

    // One file of a question: its path, size and modification time (null
    // when not known).
    struct QuestionFile {
        std::string path;
        int64_t size = 0;
        const struct tm* modified = nullptr;
    };
    // What the file-filter question tells of one side's file.
    struct FilterFile {
        bool exists = false;
        bool regularFile = false;
        bool directory = false;
        bool symlink = false;
        std::string path;
        int64_t size = 0;
        const struct tm* modified = nullptr;
    };

    ZyrdtManager();
    ~ZyrdtManager() override;

    // Answered from the side's option snapshot; with sync-ex the checksum
    // option decides whether payloads are verified.
    virtual bool isVerifyPayload() const;
    virtual const std::string& getDigestMethod() const;
    virtual bool useFileLock() const;
    virtual uint32_t getFileLockRetries() const;
    virtual uint32_t getFileLockRetryInterval() const;
    bool keepsTransferInOneFileSystem() const;
    // The overwrite mode, which the synchronisation option family overrides
    // with overwriting.
    bool isJustOverwriteIfDestExists() const;
    bool isRenameIfDestExists() const;
    bool isMoveIfDestExists() const;
    // The fail-action mode, which the synchronisation option family
    // overrides with skip.
    bool isHaltInFailure() const;
    bool isSkipInFailure() const;
    bool isHaltExInFailure() const;
    uint32_t getInitialHeaderBlockSize() const override;
    uint32_t getMaximumHeaderBlockSize() const override;
    bool isAvailableForInteraction() const override;
    bool isUsingSessionSecurity() const override;
    bool isUsingPrivilegeSeparation() const override;

    // The copy mode and the overwrite question as the synchronisation
    // option family overrides them, the integrity check on resume (only
    // while resuming), and whether an rsync-compatible run implies resuming.
    bool isAllForCopy() const;
    bool isUpdateForCopy() const;
    bool isDiffForCopy() const;
    bool isDiffStrictForCopy() const;
    bool isSyncForCopy() const;
    bool isConfirmOverwriteIfDestExists() const;
    bool getIntegrityCheckOnResume() const;
    bool isSyncExRsyncCompatibleResumeImplied() const;
    // Whether the side runs a file digest calculator, and whether it takes
    // part in mirroring (the sending side's sync responder, the receiving
    // side's finder, requester and deleter).
    bool usesFileDigestCalculator() const;
    bool usesMirroring() const;
    // Whether the attributes of the peer's copy take part in handling a
    // file; asked with false when a side makes or judges an offer and with
    // true when the answer is stored.
    bool useFileAttrsCounterSite(bool answering) const;

    // How both sides read files, as the side's option snapshot answers it:
    // direct and asynchronous file I/O, the read rate limit, no application
    // I/O and the process's memory-copy pool. Local aligned I/O applies to a
    // file of the given size when direct I/O is on, works locally and either
    // works for every size or the size reaches the threshold.
    bool getFileIOExtensionDirect() const;
    bool getFileIOExtensionAsyncLinux() const;
    int32_t getFileIOExtensionAsyncMaxEvents() const;
    int64_t getRateLimitationRead() const;
    bool isNoApplicationIO() const;
    uint32_t getMtMemcpyNumThreads() const;
    int32_t getMtMemcpyWaitType() const;
    uint32_t getMtMemcpyExpirationInNsec() const;
    bool usesLocalFileIOAlignment(int64_t size) const;

    // Null restores the console handler. Not owned.
    virtual void setOverwriteConfirmationEventHandler(interaction::ZyrdtOverwriteConfirmationEventHandler* handler);
    // True when the file may be overwritten; each side asks _requestConfirmUI
    // with its own side flag.
    virtual bool requestConfirmUI(const std::string& path, const QuestionFile& source,
                                  const QuestionFile& destination) = 0;
    // Stored as given, null included (no file filter). Not owned.
    virtual void setFileFilterEventHandler(interaction::VuriTransferFileFilterEventHandler* handler);
    // True when the file passes; each side asks _requestConfirmFF with its
    // own side flag.
    virtual bool requestConfirmFF(const FilterFile& source, uint32_t sourceIndex, const FilterFile& destination) = 0;

    // Each returns a new hash owned by the caller, or null when the transfer
    // uses none for that purpose; the wire id of its algorithm goes to
    // algorithmId when both are given. Without a hash set-up:
    // SefoIllegalStateException.
    // The strict comparison's digest (the file-digest algorithm).
    util::ZyruHashWrapper* createDiffStrictDigest(uint8_t* algorithmId) const;
    // Only with payload verification and a session that does not protect
    // its messages itself.
    util::ZyruHashWrapper* createDataChunkIntegrity(uint8_t* algorithmId) const;
    // Only with payload verification.
    util::ZyruHashWrapper* createFileIntegrity(uint8_t* algorithmId) const;

    bool canPerformAlignmentFileIO() const { return _alignmentUnit > 0; }
    int64_t getFileIOAlignmentSize() const { return _alignmentUnit; }
    // The size rounded up to the alignment unit; the previous result is kept
    // while it covers the size by less than one unit. Without a unit:
    // SefoIllegalStateException.
    uint64_t calculateAlignedSize(uint64_t size);
    // The rule itself: size rounded up to a multiple of unit (> 0), or last
    // when last is at least size and less than one unit above it.
    static uint64_t alignedSize(uint64_t size, uint64_t unit, uint64_t last);

    // Records the FIN and, once both were exchanged, ends the transfer:
    // failed when the stored reason is an error, else completed.
    void notifyFinReceived() override;
    void notifyFinSent() override;

    // What a side buffers of file data when the session names no buffer
    // size.
    static constexpr uint64_t DEFAULT_DATA_BUFFER_CAPACITY_ = 104857600;
    // The most bytes the sending side reads into one chunk, whatever the
    // content block size grows to: the size a transfer starts with by
    // default. Chunks that keep one size are reused by the heap as they come
    // and go between the threads, the queues behind the reader hold many of
    // them within their bytes, and the session's stage queues, which take
    // four messages of any size, stay near their 16 MiB; a chunk of a block
    // size grown toward its maximum (100 MiB) passed each of them alone. A
    // DATA CHUNK message may still be as long as the block size the session
    // was told.
    static constexpr uint32_t CHUNK_DATA_MAXIMUM_ = 512U << 10;
    // What a queue of data chunks between two threads of a side holds at
    // most, whatever the buffer size: eight chunks of the largest size the
    // sending side reads, enough to keep both threads busy; more only holds
    // memory. The buffer size still bounds the files in work; a chunk larger
    // than this (from a peer) passes alone.
    static constexpr uint64_t CHUNK_QUEUE_CAPACITY_ = 8ULL * CHUNK_DATA_MAXIMUM_;
    static uint64_t chunkQueueCapacity(uint64_t bufferCapacity) {
        return bufferCapacity < CHUNK_QUEUE_CAPACITY_ ? bufferCapacity : CHUNK_QUEUE_CAPACITY_;
    }

protected:
    // The side's option snapshot, which the answers above read.
    virtual const ZyrdtProperties& _transferProperties() const = 0;

    // Takes a module's state into its slot, once: null throws
    // SefoNullPointerException, a filled slot SefoIllegalStateException,
    // both naming the side's class.
    static void _setState(const char* clazz, VuriModuleState*& slot, VuriModuleState* state, int line);

    // The abort steps reach the bound session adapter: a reset request,
    // then its requests are aborted once the abort is set and once it
    // completed. Unbound: SefoIllegalStateException.
    bool _abortRequestReset(uint16_t reason) override;
    void _onAbortCompleted() override;
    void _onAbortSet() override;

    // The hash set-up for a digest-method name ("MD5", "SHA1", ... "XXH32").
    // Any other name ("NONE" and "" among them) leaves the manager without
    // digests.
    void _setupHashManager(const std::string& digestMethod);
    util::ZyruHashWrapper* _createHash(int purpose, uint8_t* algorithmId) const;
    // The file I/O extension's set-up, given the snapshot's direct-I/O
    // switch (getFileIOExtensionDirect). No platform set-up gives an
    // alignment unit yet, so aligned I/O stays off.
    void _setupFileIOExtension(bool direct);

    bool _requestConfirmUI(bool initiator, const std::string& path, const QuestionFile& source,
                           const QuestionFile& destination);
    bool _isConfirmFFEnabled() const { return _fileFilterHandler.load() != nullptr; }
    bool _requestConfirmFF(bool initiator, const FilterFile& source, uint32_t sourceIndex,
                           const FilterFile& destination);

private:
    void _endAfterFin();

    // The answer that holds for every further file.
    enum class ToAll : uint8_t { NONE_, YES_, NO_ };

    std::unique_ptr<security::ZyrsHashManager> _hashManager;
    std::atomic<interaction::ZyrdtOverwriteConfirmationEventHandler*> _overwriteHandler;
    std::atomic<interaction::VuriTransferFileFilterEventHandler*> _fileFilterHandler{nullptr};
    std::atomic<ToAll> _toAll{ToAll::NONE_};
    int64_t _alignmentUnit = 0;
    std::atomic<uint64_t> _lastAlignedSize{0};
};

}  // namespace _zyr::driver::transfer
