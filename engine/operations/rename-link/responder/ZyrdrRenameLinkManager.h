#pragma once

#include <atomic>
#include <memory>

#include "engine/operations/rename-link/VuriRenameLinkSideManager.h"
#include "engine/operations/rename-link/interaction/ZyrdrRenameLinkInteraction.h"
#include "engine/operations/rename-link/initiator/ZyrdiRenameLinkManager.h"

namespace _zyr::driver::renamelink::session {
class VuriRenameLinkResponderSessionAdapter;
}

namespace _zyr::driver::renamelink::responder {

using initiator::ZyrdiRenameLinkFileQueue;

// The requesting side's manager: the answer to each file to confirm (by
// the options, asking the user where they say so), the result lines, and
// the queues of the file responder and the file monitor.
class ZyrdrRenameLinkManager : public VuriRenameLinkSideManager {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::responder::ZyrdrRenameLinkManager";

    ZyrdrRenameLinkManager();
    ~ZyrdrRenameLinkManager() override;

    void setup(session::VuriRenameLinkSessionManager& sessionManager, const _zyr::node::ZyrnProperties& properties,
               const VuriStringConverter* converter, session::VuriRenameLinkResponderSessionAdapter* adapter);
    session::VuriRenameLinkResponderSessionAdapter& adapter() const;

    // Either may be null for the default.
    void setOutputListener(ZyrdrRenameLinkOutputListener* listener) { _output = listener; }
    void setConfirmationHandler(ZyrdrRenameLinkConfirmationHandler* handler) { _confirmation = handler; }

    // The answer to a file to confirm: 0, FILE_ALREADY_EXISTS or
    // NOT_PERMITTED.
    uint16_t answerFor(VuriRenameLinkFile& file);

    ZyrdiRenameLinkFileQueue& toConfirm() { return _toConfirm; }
    ZyrdiRenameLinkFileQueue& toAcknowledge() { return _toAcknowledge; }
    void notifyFin() {
        _fin = true;
        signal().ring();
    }
    bool isFinReceived() const { return _fin; }

protected:
    void _writeOutcome(const VuriRenameLinkFile& file, uint8_t state, uint16_t reason) override;

private:
    bool _ask(const VuriRenameLinkFile& file);

    std::unique_ptr<ZyrdrRenameLinkOutputLog> _outputLog;
    ZyrdrRenameLinkOutputListener* _output = nullptr;
    ZyrdrRenameLinkConsoleConfirmation _console;
    ZyrdrRenameLinkConfirmationHandler* _confirmation = nullptr;
    ZyrdiRenameLinkFileQueue _toConfirm;
    ZyrdiRenameLinkFileQueue _toAcknowledge;
    std::atomic<bool> _fin{false};
};

}  // namespace _zyr::driver::renamelink::responder
