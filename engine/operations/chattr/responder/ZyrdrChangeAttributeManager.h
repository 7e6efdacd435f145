#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "engine/operations/queues/VuriWorkQueue.h"
#include "engine/operations/chattr/VuriChangeAttributeSideManager.h"
#include "engine/operations/chattr/interaction/ZyrdrChangeAttributeOutput.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionManager.h"

namespace _zyr::driver::chattr::responder {

// The requesting side's manager: the result lines, and the queue of the
// files the file responder answers.
class ZyrdrChangeAttributeManager : public VuriChangeAttributeSideManager {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::chattr::responder::ZyrdrChangeAttributeManager";

    ZyrdrChangeAttributeManager();
    ~ZyrdrChangeAttributeManager() override;

    void setup(session::VuriChangeAttributeSessionManager& sessionManager, const _zyr::node::ZyrnProperties& properties,
               const VuriStringConverter* converter, session::VuriChangeAttributeResponderSessionAdapter* adapter);
    session::VuriChangeAttributeResponderSessionAdapter& adapter() const;

    // Null for the default (the output log).
    void setOutputListener(interaction::ZyrdrChangeAttributeOutputListener* listener) { _output = listener; }

    VuriWorkQueue<VuriChangeAttributeFile>& toAnswer() { return _toAnswer; }
    void notifyFin() {
        _fin = true;
        signal().ring();
    }
    bool isFinReceived() const { return _fin; }

protected:
    void _writeOutcome(const VuriChangeAttributeFile& file, uint8_t state, uint16_t reason) override;

private:
    std::unique_ptr<interaction::ZyrdrChangeAttributeOutputLog> _outputLog;
    interaction::ZyrdrChangeAttributeOutputListener* _output = nullptr;
    VuriWorkQueue<VuriChangeAttributeFile> _toAnswer;
    std::atomic<bool> _fin{false};
};

}  // namespace _zyr::driver::chattr::responder
