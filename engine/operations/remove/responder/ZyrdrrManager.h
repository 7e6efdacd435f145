#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/operations/queues/VuriWorkQueue.h"
#include "engine/operations/remove/VuriRemoveSideManager.h"
#include "engine/operations/remove/interaction/ZyrdrRemoveConfirmation.h"
#include "engine/operations/remove/responder/ZyrdrRemoveOutputListener.h"

namespace _zyr::driver::remove::session {
class VuriRemoveResponderSessionAdapter;
}

namespace _zyr::driver::remove::responder {

using ZyrdrrFileQueue = VuriWorkQueue<VuriRemoveFile>;

// The requesting side's manager of a remove: the answer to each entry to
// confirm (by the switches, asking the user where they say so), the result
// lines, and the queues of the file responder and the file monitor.
class ZyrdrrManager : public VuriRemoveSideManager {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::remove::responder::ZyrdrrManager";

    ZyrdrrManager();
    ~ZyrdrrManager() override;

    void setup(session::VuriRemoveSessionManager& driver, const _zyr::node::ZyrnProperties& properties,
               const VuriStringConverter* converter, session::VuriRemoveResponderSessionAdapter* adapter);
    session::VuriRemoveResponderSessionAdapter& adapter() const;
    // Either may be null for the default.
    void setOutputListener(ZyrdrRemoveOutputListener* listener) { _output = listener; }
    void setConfirmationHandler(interaction::ZyrdrRemoveConfirmationEventHandler* handler) { _confirmation = handler; }

    // The answer to an entry to confirm: 0 or NOT_PERMITTED. Runs on the
    // file responder's thread only: the directory contexts are its own.
    uint16_t answerFor(VuriRemoveFile& file);

    ZyrdrrFileQueue& toConfirm() { return _toConfirm; }
    ZyrdrrFileQueue& toAcknowledge() { return _toAcknowledge; }
    void notifyFin() {
        _fin = true;
        signal().ring();
    }
    bool isFinReceived() const { return _fin; }

protected:
    void _writeOutcome(const VuriRemoveFile& file, uint8_t state, uint16_t reason) override;
    void _listenFailed(uint16_t reason) override;

private:
    // A directory entered under questions: its path as the owning side
    // named it, and whether the user refused it (and so all below it).
    struct DirContext {
        std::string specifier;
        bool skip = false;
    };
    DirContext* _currentContext(const VuriRemoveFile& file);
    bool _confirmRemove(const VuriRemoveFile& file, const DirContext* context);
    bool _ask(const VuriRemoveFile& file);

    std::unique_ptr<ZyrdrRemoveOutputListenerImpl> _outputLog;
    ZyrdrRemoveOutputListener* _output = nullptr;
    interaction::ZyrdrRemoveConfirmationEventDefaultHandler _console;
    interaction::ZyrdrRemoveConfirmationEventHandler* _confirmation = nullptr;
    ZyrdrrFileQueue _toConfirm;
    ZyrdrrFileQueue _toAcknowledge;
    std::atomic<bool> _fin{false};
    std::vector<DirContext> _contexts;
    uint64_t _confirmed = 0;
};

}  // namespace _zyr::driver::remove::responder
