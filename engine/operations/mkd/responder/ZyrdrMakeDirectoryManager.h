#pragma once

#include <atomic>
#include <memory>

#include "engine/operations/queues/VuriWorkQueue.h"
#include "engine/operations/mkd/VuriMakeDirectorySideManager.h"
#include "engine/operations/mkd/interaction/ZyrdrMakeDirectoryOutput.h"

namespace _zyr::driver::mkd::session {
class VuriMakeDirectoryResponderSessionAdapter;
}

namespace _zyr::driver::mkd::responder {

// The requesting side's manager: the result lines, and the queue of the
// directories the directory responder answers.
// Its module-finished lines name its own side, "on_module_finished
// responder mod_num=%u" as every requesting side's do: "initiator" there
// would send whoever reads the log to the other side's modules.
class ZyrdrMakeDirectoryManager : public VuriMakeDirectorySideManager {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::mkd::responder::ZyrdrMakeDirectoryManager";

    ZyrdrMakeDirectoryManager();
    ~ZyrdrMakeDirectoryManager() override;

    void setup(session::VuriMakeDirectorySessionManager& sessionManager, const _zyr::node::ZyrnProperties& properties,
               const VuriStringConverter* converter, session::VuriMakeDirectoryResponderSessionAdapter* adapter);
    session::VuriMakeDirectoryResponderSessionAdapter& adapter() const;

    // Null for the default (the output log).
    void setOutputListener(interaction::ZyrdrMakeDirectoryOutputListener* listener) { _output = listener; }

    VuriWorkQueue<VuriMakeDirectoryDirectory>& toAnswer() { return _toAnswer; }
    void notifyFin() {
        _fin = true;
        signal().ring();
    }
    bool isFinReceived() const { return _fin; }

protected:
    void _writeOutcome(const VuriMakeDirectoryDirectory& directory, uint8_t state, uint16_t reason) override;

private:
    std::unique_ptr<interaction::ZyrdrMakeDirectoryOutputLog> _outputLog;
    interaction::ZyrdrMakeDirectoryOutputListener* _output = nullptr;
    VuriWorkQueue<VuriMakeDirectoryDirectory> _toAnswer;
    std::atomic<bool> _fin{false};
};

}  // namespace _zyr::driver::mkd::responder
