#pragma once
// The receiving side's three mirroring modules over a manager set up on a
// fake session, a destination directory dst in the rig's folder, and a
// listener that records every sync-file event.

#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/operations/document-roots/VuriDocumentRoots.h"
#include "engine/operations/driver/VuriModuleState.h"
#include "engine/transfer/responder/destination/ZyrdtrFileFinder.h"
#include "engine/transfer/responder/mirroring/ZyrdtrFileSyncDeleter.h"
#include "engine/transfer/responder/mirroring/ZyrdtrFileSyncRequester.h"
#include "engine/transfer/responder/mirroring/ZyrdtrSyncFile.h"
#include "engine/transfer/responder/tests/ResponderManagerRig.h"

namespace transfertest {

// Every sync-file event as "name specifier" with " deleted" when the path
// was deleted and " <reason>" when there is one.
class RecordingSyncEvents : public RecordingTransferEvents {
public:
    using Event = _zyr::driver::transfer::responder::ZyrdtrSyncFileEvent;

    std::vector<std::string> sync() const {
        std::lock_guard<std::mutex> guard(_mutex);
        return _sync;
    }
    void syncFileOnWaiting(const Event& e) override { add("waiting", e); }
    void syncFileOnConfirming(const Event& e) override { add("confirming", e); }
    void syncFileOnAccepted(const Event& e) override { add("accepted", e); }
    void syncFileOnSyncing(const Event& e) override { add("syncing", e); }
    void syncFileOnCompleted(const Event& e) override { add("completed", e); }
    void syncFileOnRejected(const Event& e) override { add("rejected", e); }
    void syncFileOnError(const Event& e) override { add("error", e); }

private:
    void add(const char* name, const Event& e) {
        std::string line = std::string(name) + " " + e.getPath();
        if (e.isDeleted()) line += " deleted";
        if (e.getReason() != 0) line += " " + std::to_string(e.getReason());
        std::lock_guard<std::mutex> guard(_mutex);
        _sync.push_back(std::move(line));
    }
    mutable std::mutex _mutex;
    std::vector<std::string> _sync;
};

class SyncModulesRig : public ResponderManagerRig {
protected:
    using ZyrdtrSyncFile = _zyr::driver::transfer::responder::ZyrdtrSyncFile;
    using State = _zyr::driver::VuriModuleState;

    SyncModulesRig() {
        ::mkdir(tmp.file("dst").c_str(), 0700);
        ::mkdir(tmp.file("home").c_str(), 0700);
        v.getDestination = tmp.file("dst");
        v.isSyncExDeleteExtraneousFromDestination = true;
        parts.session.setUserHomeDirectory(tmp.file("home"));
    }

    // Sets the manager and the three modules up, as the accepting side (the
    // session names the user's home); the other modules' states are handed
    // over as they are.
    void start(uint8_t version = newest(), _zyr::driver::VuriDocumentRoots* roots = nullptr) {
        parts.session.setNegotiatedProtocolVersion(version);
        driver = std::make_unique<_zyr::driver::transfer::session::ZyrdtSessionDriver>(
            &parts.intercepter, &parts.handler, nullptr, &parts.session, false, true, true, nullptr, roots);
        manager.bind(&session);
        manager.setup(driver.get(), node, nullptr);
        manager.setEventListener(&syncEvents);
        setStates(false, false, false);
        manager.setFileFinderState(&finder.getState());
        manager.setFileSyncRequesterState(&requester.getState());
        manager.setFileSyncDeleterState(&deleter.getState());
        finder.setManager(&manager);
        finder.setFileQueueOnWaiting(&requester.getFilesQueueOnWaiting());
        requester.setManager(&manager);
        requester.setSessionResponder(&session);
        requester.setFinderState(&finder.getState());
        deleter.setManager(&manager);
        deleter.setSessionResponder(&session);
        deleter.setRequesterState(&requester.getState());
        finder.setup();
        requester.setup();
        deleter.setup();
        manager.notifyLoading();
        manager.notifyLoaded();
    }
    static void finishState(State& state) {
        if (state.isWaiting() || state.isPaused()) state.notifyState(State::MODULE_STATE_PERFORMING_);
        state.notifyState(State::MODULE_STATE_FINISHED_);
    }
    // A sync file for the path below dst, in the manager's map, asked about
    // (unless not yet).
    ZyrdtrSyncFile* found(const std::string& specifier, bool asked = true) {
        return put(tmp.file("dst") + "/" + specifier.substr(specifier.rfind("./", 0) == 0 ? 2 : 0), specifier, asked);
    }
    ZyrdtrSyncFile* put(const std::string& path, const std::string& specifier, bool asked = true) {
        auto* file = ZyrdtrSyncFile::createInstance(_zyr::_rt::ZyrFile(path), manager.nextSequence(), specifier);
        if (asked) file->updateState(ZyrdtrSyncFile::STATE_CONFIRMING_);
        EXPECT_TRUE(manager.putSyncFile(file));
        return file;
    }
    // What the finder offered to the requester, in order, taken out of the
    // waiting queue.
    std::vector<std::string> offered() {
        std::vector<std::string> specifiers;
        while (auto* file = static_cast<ZyrdtrSyncFile*>(requester.getFilesQueueOnWaiting().poll()))
            specifiers.push_back(file->getSpecifier());
        return specifiers;
    }
    // Steps the module until it answers anything but progress.
    template <class Module>
    static uint8_t drain(Module& module, int limit = 100000) {
        uint8_t result = 0;
        while (limit-- > 0 && (result = module.perform()) == 0) {}
        return result;
    }
    bool exists(const std::string& name) const {
        struct stat status {};
        return ::lstat(tmp.file(name).c_str(), &status) == 0;
    }

    RecordingSyncEvents syncEvents;
    _zyr::driver::transfer::responder::ZyrdtrFileFinder finder;
    _zyr::driver::transfer::responder::ZyrdtrFileSyncRequester requester;
    _zyr::driver::transfer::responder::ZyrdtrFileSyncDeleter deleter;
};

}  // namespace transfertest
