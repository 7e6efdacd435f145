#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/operations/queues/VuriOperationFileQueue.h"
#include "engine/operations/driver/VuriRunner.h"
#include "engine/transfer/ZyrdtModuleState.h"
#include "engine/transfer/responder/mirroring/ZyrdtrFileSyncStatistics.h"

namespace _zyr::driver::transfer::session {
class ZyrpSessionResponder_;
}

namespace _zyr::driver::transfer::responder {

class ZyrdrTransferDelayedDeleteFiles;
class ZyrdtrManager;
class ZyrdtrSyncFile;

// The receiving side's module 6 in transfers that mirror: it takes the
// sending side's answer to every mirroring query and removes each
// destination path the sending side lacks, either as the answers arrive or,
// with rsync-compatible delayed deletion, after the transfer from the
// delayed-deletion list. In rsync-compatible mode the sending side hears
// what became of each path.
//
// A path beneath a destination directory that an offer still to come may
// replace waits (see ZyrdtrReplacedDirectories), and the paths after it
// with it, so that what lies beneath a directory is removed before the
// directory; the answers are taken in all the same, so that the session's
// thread never waits behind it.
//
// A path is removed only as what its specifier names beneath the directory
// the destination finder walked: the specifier's components are taken
// plainly (no "..", no absolute start), every directory on the way is
// entered beneath that directory without following a symbolic link, and
// the last component is removed itself, never what it links to. A path
// that cannot be removed that way is kept and reported as not deleted.
class ZyrdtrFileSyncDeleter : public VuriRunner {
public:
    static constexpr const char* TAG_ = "_zyr::driver::transfer::responder::ZyrdtrFileSyncDeleter";
    using ZyrpSessionResponder_ = session::ZyrpSessionResponder_;

    static constexpr uint64_t QUEUE_CAPACITY_ = 10000;
    static constexpr uint8_t STEP_IDLE_ = 17;
    static constexpr uint16_t REASON_NOT_DELETED_ = 0x2C0D;

    ZyrdtrFileSyncDeleter();
    ~ZyrdtrFileSyncDeleter() override;

    // Wiring, before the thread starts. None is owned.
    void setManager(ZyrdtrManager* manager);
    void setSessionResponder(ZyrpSessionResponder_* responder) { _responder = responder; }
    void setRequesterState(ZyrdtModuleState* state);
    ZyrdtModuleState& getState() { return _state; }
    void query(ZyrdtrFileSyncDeleterStatistics& statistics) const { _statistics.query(statistics); }
    bool hasDelayedDeleteFiles() const { return _delayed != nullptr; }

    // Without a manager: SefoIllegalStateException; the delayed-deletion
    // list's set-up exceptions pass through.
    void setup();
    void start() override;
    void run() override { _runLoop(TAG_); }
    // Without a session responder or the requester's state:
    // SefoIllegalStateException.
    uint8_t perform() override;

    // The sending side's answer for the sync file, on the session's thread:
    // 0 keeps the path, 0xA001 deletes it, any other rejects the sync file.
    // Null throws SefoNullPointerException; an answer for a path that is
    // not waiting for one (answered already, or not yet asked about) throws
    // VuriException (reason 0) and leaves the path as it was.
    void notifyFileSyncResponse(ZyrdtrSyncFile* file, uint16_t reason);

protected:
    void _onSleepStarted() override { _statistics.startSleep(); }
    void _onSleepEnded() override { _statistics.endSleep(); }

private:
    ZyrdtrManager& _manager() const;
    ZyrpSessionResponder_& _session() const;
    void _claimAnswer(ZyrdtrSyncFile& file);
    void _endAborted();
    uint8_t _step();
    uint8_t _stepInner();
    // The next path to delete, or null when none is or the first in line
    // waits.
    ZyrdtrSyncFile* _next();
    // The next answer, from the deletion queue or the delayed-deletion list.
    ZyrdtrSyncFile* _take();
    void _line(ZyrdtrSyncFile& file);
    bool _waitsForAnOffer(const ZyrdtrSyncFile& file);
    void _delete(ZyrdtrSyncFile& file);
    // Removes the entry, or backs it up where rsync-compatible backups are
    // asked for; false with errno in error when it is not removed (a throw
    // leaves error 0), held set when the run holds it as its own by now.
    bool _remove(ZyrdtrSyncFile& file, bool& held, int& error) const;
    // The reason the peer is told and the sync file closed with, logged.
    uint16_t _outcomeOf(const ZyrdtrSyncFile& file, bool deleted, bool held, int error) const;
    // Removes the path the specifier names beneath the walked directory;
    // false with errno when it is not removed, and held set when the run
    // holds it as its own by now.
    bool _deleteBeneath(const ZyrdtrSyncFile& file, bool& held) const;
    // Backs the path up (rsync-compatible backups) unless the run holds it
    // as its own by now, as _deleteBeneath removes it.
    bool _backUp(ZyrdtrSyncFile& file, bool& held) const;
    void _notify(ZyrdtrSyncFile& file, uint16_t reason);

    ZyrdtModuleState _state;
    // Rung by each answer and by the requester's end.
    VuriWorkSignal _arrived;
    VuriOperationFileQueue _deleting;
    ZyrdtrManager* _managerPtr = nullptr;
    ZyrpSessionResponder_* _responder = nullptr;
    ZyrdtModuleState* _requesterState = nullptr;
    std::unique_ptr<ZyrdrTransferDelayedDeleteFiles> _delayed;
    // The answers taken, in the order they came, not yet deleted; the
    // manager's map owns them. The deleter's thread alone uses it.
    std::deque<ZyrdtrSyncFile*> _inLine;
    // The directory the destination finder walks, beneath which every path
    // is deleted.
    std::string _root;
    ZyrdtrFileSyncDeleterStatistics _statistics;
};

}  // namespace _zyr::driver::transfer::responder
