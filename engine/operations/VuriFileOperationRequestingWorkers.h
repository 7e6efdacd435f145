#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/VuriException.h"
#include "engine/operations/VuriFileOperationManager.h"
#include "engine/operations/VuriSignalledWorker.h"

namespace _zyr::driver {

// The requesting side's modules of a file operation. Ops names the Manager
// and its File and Queue, the modules' class names (RESPONDER_, MONITOR_,
// SUPPLIER_) and numbers (MODULE_RESPONDER_, MODULE_MONITOR_,
// MODULE_SUPPLIER_) and takes the handler's next path to supply
// (nextPath(handler, path), false when none is left).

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
                              confirming ? Ops::MODULE_RESPONDER_ : Ops::MODULE_MONITOR_, manager.signal()),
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
            // Accepted before the answer goes, so the owning side's report
            // that follows it always finds the file accepted.
            if (answer == 0) file->_updateState(M::STATE_ACCEPTED_);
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

// Sends the paths that did not fit into the opening REQUEST.
template <class Ops>
class VuriFileOperationPathSupplier : public VuriSignalledWorker {
public:
    explicit VuriFileOperationPathSupplier(typename Ops::Manager& manager)
        : VuriSignalledWorker(Ops::SUPPLIER_, Ops::MODULE_SUPPLIER_, manager.signal()), _manager(manager) {
        _setManager(&manager);
    }
    ~VuriFileOperationPathSupplier() override { shutdown(); }

protected:
    uint8_t _step() override {
        auto& adapter = _manager.adapter();
        if (!_held.empty()) {
            // Sent once the REQUEST before it has gone.
            if (adapter.hasRequestMessage() || !adapter.requestPath(_held)) return STEP_WAIT_;
            _held.clear();
        }
        std::string path;
        if (Ops::nextPath(_manager, path)) {
            if (!adapter.requestPath(path)) _held = std::move(path);
            return STEP_PROGRESS_;
        }
        adapter.requestPathFinished();
        _manager.onModuleFinished(Ops::MODULE_SUPPLIER_, VuriManager::MODULE_RESULT_FINISHED_, getState());
        return STEP_FINISHED_;
    }

private:
    typename Ops::Manager& _manager;
    std::string _held;
};

}  // namespace _zyr::driver
