#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "engine/operations/queues/VuriOperationFileQueue.h"
#include "engine/operations/driver/VuriRunner.h"
#include "engine/transfer/ZyrdtModuleState.h"
#include "engine/transfer/initiator/requests/ZyrdtiFileSyncResponderStatistics.h"
#include "engine/transfer/initiator/requests/ZyrdtiSourceFolderNames.h"
#include "engine/transfer/initiator/requests/ZyrdtiSyncFile.h"
#include "engine/transfer/initiator/sources/ZyrdtiSourceList.h"

namespace _zyr::driver::transfer::session {
class ZyrpSessionInitiator_;
}

namespace _zyr::driver::transfer::initiator {

class ZyrdtiManager;
class ZyrdtiSyncFile;

// The sending side's module 6 in transfers that mirror their sources: it
// answers the receiving side's query for each entry of its destination,
// whether the entry still exists under one of the sources (the peer keeps
// it), is missing (the peer deletes it) or must be kept for another reason
// (a filter rule protects it, the deletion limit is reached, the query
// carried a reason). A specifier the peer names is taken only when it stays
// below the source it maps onto and inside the document roots; nothing is
// looked up for one that does not.
//
// The session's thread delivers the queries and the peer's results; the
// worker answers one query and closes one result per step.
class ZyrdtiFileSyncResponder : public VuriRunner {
public:
    static constexpr const char* TAG_ = "_zyr::driver::transfer::initiator::ZyrdtiFileSyncResponder";
    using ZyrpSessionInitiator_ = session::ZyrpSessionInitiator_;

    static constexpr uint16_t REASON_DELETIONS_REACHED_ = 0x2FFE;
    static constexpr uint64_t QUEUE_CAPACITY_ = 10000;
    static constexpr uint8_t STEP_IDLE_ = 17;

    ZyrdtiFileSyncResponder() { _arriveBy(_arrived); }
    ~ZyrdtiFileSyncResponder() override;

    // Wiring, before the thread starts. Neither is owned.
    void setSessionInitiator(ZyrpSessionInitiator_* initiator) { _initiator = initiator; }
    void setManager(ZyrdtiManager* manager);
    ZyrdtModuleState& getState() { return _state; }
    void query(ZyrdtiFileSyncResponderStatistics& statistics) const { _statistics.query(statistics); }

    // Without a manager: SefoIllegalStateException. A relative source
    // without a current directory throws VuriException thrown by another
    // reason.
    void setup();
    void start() override;
    void run() override { _runLoop(TAG_); }
    uint8_t perform() override;

    // The session's thread. A source named once the sources are complete
    // throws VuriException thrown by another reason.
    void notifySource(const std::string& path);
    void notifySourceFinished() {
        _sources.finishSupply();
        _arrived.ring();
    }
    // The sync file of a query or result of the peer, made when new; waits
    // while the map is full of results still to close. A map full of what
    // the peer still holds aborts the transfer (protocol error) and throws
    // VuriException thrown by another reason, as a pending abort does.
    ZyrdtiSyncFile* ensureSyncFile(const std::string& path, uint32_t sequence);
    // A query of the peer, or with check the peer's result of deleting the
    // entry. A null sync file throws SefoNullPointerException.
    void notifyFileSync(ZyrdtiSyncFile* file, uint16_t reason, bool check);
    // The peer's sync requester, and its sync deleter, have finished.
    void notifyFin();
    void notifySyncDeleterFin();

private:
    ZyrdtiManager& _manager() const;
    ZyrpSessionInitiator_& _session() const;
    ZyrdtiSource* _makeSource(const std::string& path, uint32_t index) const;
    // Holds the queue's lock from before through the offer; waits for room
    // in 16 ms slices, a pending abort throwing VuriException thrown by
    // another reason.
    template <class Before>
    void _offerWaiting(VuriOperationFileQueue& queue, ZyrdtiSyncFile* file, Before&& before);
    uint8_t _step();
    void _waitForSources();
    void _answer(ZyrdtiSyncFile& file);
    // What trying the sources came to: one of them answered the query, no
    // source sent as a folder could hold the entry, or none holds it.
    enum class SourcesAnswer { ANSWERED, NOT_BELOW_A_FOLDER, MISSING };
    struct SourceMapping;
    SourcesAnswer _answerFromSources(ZyrdtiSyncFile& file);
    bool _answerFromSource(ZyrdtiSyncFile& file, const ZyrdtiSource& source, const SourceMapping& mapping);
    void _answerMissing(ZyrdtiSyncFile& file);
    // The reason a mapped query is refused for before its local path is
    // looked up: the document roots do not grant it for reading; 0 when
    // they do.
    uint16_t _refusal(const ZyrdtiSyncFile& file) const;
    // Whether the source is sent as a directory, and what it gives the
    // queries beneath it: worked out for its first query only.
    struct SourceMapping {
        bool asDirectory = false;
        ZyrdtiSourceBelow below;
    };
    const SourceMapping& _mappingOf(const ZyrdtiSource& source);
    // Whether the source holds the entry (exists: the look at its path) or,
    // keeping to one file system, its nearest existing ancestor lies on
    // another.
    bool _existsOrOutOfFileSystem(const ZyrdtiSyncFile& file, const ZyrdtiSource& source, bool exists) const;
    // Whether a filter rule keeps the entry from deletion: a rule that
    // excludes it or any folder above it.
    bool _protectedByFilter(const std::string& specifier) const;
    void _respond(uint32_t sequence, uint16_t reason);
    // Answers the reason, and the manager closes the sync file with it.
    void _complete(ZyrdtiSyncFile& file, uint16_t reason, const char* done);
    void _reject(ZyrdtiSyncFile& file, uint16_t reason);

    // Rung by each query and result, by the peer's ends and by the end of
    // the sources.
    VuriWorkSignal _arrived;
    std::atomic<bool> _finReceived{false};
    std::atomic<bool> _syncDeleterFinished{false};
    // The peer's results received and not yet closed: their sync files are
    // still in the manager's map, though the peer has let them go.
    std::atomic<uint64_t> _resultsToClose{0};
    ZyrdtModuleState _state;
    VuriOperationFileQueue _work;
    VuriOperationFileQueue _results;
    ZyrdtiSourceList _sources;
    // What each source gives every query (_mappingOf), by source.
    std::map<const ZyrdtiSource*, SourceMapping> _mappings;
    // The source folders listed last, which answer the queries beneath them.
    ZyrdtiSourceFolderNames _folderNames;
    ZyrpSessionInitiator_* _initiator = nullptr;
    ZyrdtiManager* _managerPtr = nullptr;
    int64_t _maximumDeletions = -1;
    int64_t _deletions = 0;
    ZyrdtiFileSyncResponderStatistics _statistics;
};

}  // namespace _zyr::driver::transfer::initiator
