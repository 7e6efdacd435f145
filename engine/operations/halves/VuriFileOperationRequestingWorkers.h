#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/VuriException.h"
#include "engine/operations/driver/VuriFileOperationManager.h"
#include "engine/operations/queues/VuriSignalledWorker.h"

namespace _zyr::driver {

// The requesting side's modules of a file operation. Ops names the Manager
// and its File and Queue, the modules' class names (RESPONDER_, MONITOR_,
// SUPPLIER_) and numbers (MODULE_RESPONDER_, MODULE_MONITOR_,
// MODULE_SUPPLIER_), optionally the words a refused access of the responder
// and the monitor is logged with (RESPONDER_SECURITY_, MONITOR_SECURITY_),
// and names what holds the paths still to supply
// (pathSource(manager), a reference or a small view, with
// hasNextSupplyingPath and getNextSuppliyingPath).

// The file responder answers each file to confirm, as the manager decides;
// the file monitor acknowledges each file the owning side reports
// performed. Both end once the owning side's requester has finished and
// their queue is empty.
template <class Ops>
class VuriFileOperationAnswerer : public VuriSignalledWorker {
public:
    using Manager = typename Ops::Manager;
    using M = VuriFileOperationManager;

    VuriFileOperationAnswerer(Manager& manager, bool confirming)
        : VuriSignalledWorker(confirming ? Ops::RESPONDER_ : Ops::MONITOR_,
                              confirming ? Ops::MODULE_RESPONDER_ : Ops::MODULE_MONITOR_, manager.signal(), BOUND_,
                              _securityMessage(confirming)),
          _manager(manager),
          _confirming(confirming) {
        _setManager(&manager);
    }
    ~VuriFileOperationAnswerer() override { shutdown(); }

protected:
    uint8_t _step() override {
        typename Ops::Queue& queue = _confirming ? _manager.toConfirm() : _manager.toAcknowledge();
        if (typename Ops::File* file = queue.poll()) {
            if (!_confirming) {
                _respond(file->getSequence(), 0);
                _manager.finishFile(file, M::STATE_COMPLETED_, 0);
                return STEP_PROGRESS_;
            }
            const uint16_t answer = _manager.answerFor(*file);
            // Accepted before the answer goes, not after: once it has gone
            // the owning side's report may come back, and the monitor (or
            // the delivering thread, for a failure) end and free the file,
            // before this thread runs on. So the report always finds the
            // file accepted, and an accepted file is not touched here after
            // its answer (a refused one gets no report).
            if (answer == 0) _manager.notifyFileAccepted(file);
            _respond(file->getSequence(), answer);
            if (answer != 0) _manager.finishFile(file, M::STATE_REJECTED_, answer);
            return STEP_PROGRESS_;
        }
        if (!_lingerOver(_manager.adapter().hasBufferedFileResponses())) return STEP_WAIT_;
        _manager.adapter().flushFileResponses();
        if (!_manager.isFinReceived() || !queue.empty()) return STEP_WAIT_;
        _manager.onModuleFinished(_confirming ? Ops::MODULE_RESPONDER_ : Ops::MODULE_MONITOR_,
                                  VuriManager::MODULE_RESULT_FINISHED_, getState());
        return STEP_FINISHED_;
    }

private:
    static constexpr const char* _securityMessage(bool confirming) {
        if constexpr (requires { Ops::RESPONDER_SECURITY_; })
            return confirming ? Ops::RESPONDER_SECURITY_ : Ops::MONITOR_SECURITY_;
        else
            return SECURITY_MESSAGE_;
    }
    void _respond(uint32_t sequence, uint16_t reason) {
        auto& adapter = _manager.adapter();
        while (!adapter.respondFile(sequence, reason)) {
            if (_hasAbort()) throw VuriException(_tag, __LINE__, uint16_t{0});
            adapter.waitForRespondFile(0);
        }
    }

    Manager& _manager;
    const bool _confirming;
};

// The requesting side's responder of a file operation with one round per
// item: acknowledges each item the owning side reports and ends it as
// Ops::finish(manager, item) decides (the item's outcome is the owning
// side's report); ends once the owning side's requester has finished and
// nothing is left to answer. Ops names the Manager (with toAnswer()) and
// the module's class name (RESPONDER_) and number (MODULE_RESPONDER_),
// optionally the words of its refused access (RESPONDER_SECURITY_).
template <class Ops>
class VuriReportAcknowledger : public VuriSignalledWorker {
public:
    using Manager = typename Ops::Manager;

    explicit VuriReportAcknowledger(Manager& manager)
        : VuriSignalledWorker(Ops::RESPONDER_, Ops::MODULE_RESPONDER_, manager.signal(), BOUND_, _securityMessage()),
          _manager(manager) {
        _setManager(&manager);
    }
    ~VuriReportAcknowledger() override { shutdown(); }

protected:
    uint8_t _step() override {
        auto& adapter = _manager.adapter();
        if (auto* item = _manager.toAnswer().poll()) {
            while (!adapter.respondFile(item->getSequence(), 0)) {
                if (_hasAbort()) throw VuriException(_tag, __LINE__, true);
                adapter.waitForRespondFile(0);
            }
            Ops::finish(_manager, item);
            return STEP_PROGRESS_;
        }
        if (!_lingerOver(adapter.hasBufferedFileResponses())) return STEP_WAIT_;
        adapter.flushFileResponses();
        if (!_manager.isFinReceived() || !_manager.toAnswer().empty()) return STEP_WAIT_;
        _manager.onModuleFinished(Ops::MODULE_RESPONDER_, VuriManager::MODULE_RESULT_FINISHED_, getState());
        return STEP_FINISHED_;
    }

private:
    static constexpr const char* _securityMessage() {
        if constexpr (requires { Ops::RESPONDER_SECURITY_; })
            return Ops::RESPONDER_SECURITY_;
        else
            return SECURITY_MESSAGE_;
    }

    Manager& _manager;
};

// Sends the paths that did not fit into the opening REQUEST.
template <class Ops>
class VuriFileOperationPathSupplier : public VuriSignalledWorker {
public:
    explicit VuriFileOperationPathSupplier(typename Ops::Manager& manager)
        : VuriSignalledWorker(Ops::SUPPLIER_, Ops::MODULE_SUPPLIER_, manager.signal(), BOUND_,
                              SOURCES_SECURITY_MESSAGE_),
          _manager(manager) {
        _setManager(&manager);
    }
    ~VuriFileOperationPathSupplier() override { shutdown(); }

protected:
    uint8_t _step() override {
        auto& adapter = _manager.adapter();
        if (_holding) {
            // Sent once the REQUEST before it has gone.
            if (adapter.hasRequestMessage() || !adapter.requestPath(_held)) return STEP_WAIT_;
            _holding = false;
        }
        auto&& paths = Ops::pathSource(_manager);
        if (paths.hasNextSupplyingPath()) {
            std::string path = paths.getNextSuppliyingPath();
            if (!adapter.requestPath(path)) {
                _held = std::move(path);
                _holding = true;
            }
            return STEP_PROGRESS_;
        }
        adapter.requestPathFinished();
        _manager.onModuleFinished(Ops::MODULE_SUPPLIER_, VuriManager::MODULE_RESULT_FINISHED_, getState());
        return STEP_FINISHED_;
    }

private:
    typename Ops::Manager& _manager;
    std::string _held;
    bool _holding = false;
};

}  // namespace _zyr::driver
