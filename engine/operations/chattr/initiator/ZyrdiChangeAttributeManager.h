#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/operations/halves/VuriOwningSideAnswers.h"
#include "engine/operations/halves/VuriOwningSideTargets.h"
#include "engine/operations/queues/VuriWorkQueue.h"
#include "engine/operations/chattr/VuriChangeAttributeSideManager.h"
#include "engine/operations/chattr/initiator/ZyrdiChangeAttributeModification.h"
#include "engine/operations/chattr/initiator/ZyrdiChangeAttributeOutput.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionManager.h"

namespace _zyr::driver::chattr::initiator {

using ZyrdiChangeAttributeQueue = VuriWorkQueue<VuriChangeAttributeFile>;

// The owning side's manager: the paths (from the opening REQUEST and the
// trailing ones), the sequence of the files, the settings every file is
// changed with, the queues between finder, modifier and requester, and the
// files waiting for the requesting side's answer.
class ZyrdiChangeAttributeManager : public VuriChangeAttributeSideManager {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::chattr::initiator::ZyrdiChangeAttributeManager";
    // The operation's settings as taken from the session manager.
    static constexpr const char* PROPERTIES_CLAZZ_ = "_zyr::driver::chattr::VuriChangeAttributeProperties";
    // The owning side holds at most this many files in flight.
    static constexpr size_t FILES_IN_FLIGHT_ = 10000;

    ZyrdiChangeAttributeManager();
    ~ZyrdiChangeAttributeManager() override;

    void setup(session::VuriChangeAttributeSessionManager& sessionManager, const _zyr::node::ZyrnProperties& properties,
               const VuriStringConverter* converter, session::VuriChangeAttributeInitiatorSessionAdapter* adapter);
    session::VuriChangeAttributeInitiatorSessionAdapter& adapter() const;
    uint32_t nextSequence() { return ++_sequence; }
    const ZyrdiChangeAttributeSettings& settings() const { return _settings; }
    // Measuring runs change nothing.
    bool isMeasuring() const { return _measuring; }

    void addTarget(const std::string& specifier) { _targets.add(specifier); }
    VuriOwningSideTargets& targets() { return _targets; }
    void notifyFileModifying(VuriChangeAttributeFile* file) { notifyFileState(file, STATE_PERFORMING_); }
    void notifyFileModified(VuriChangeAttributeFile* file) { notifyFileState(file, STATE_PERFORMED_); }

    ZyrdiChangeAttributeQueue& accepted() { return _accepted; }
    ZyrdiChangeAttributeQueue& performed() { return _modified; }
    VuriOwningSideAnswers& answers() { return _answers; }

protected:
    void _writeOutcome(const VuriChangeAttributeFile& file, uint8_t state, uint16_t reason) override;

private:
    std::atomic<uint32_t> _sequence{0};
    ZyrdiChangeAttributeSettings _settings;
    bool _measuring = false;
    VuriOwningSideTargets _targets;
    ZyrdiChangeAttributeQueue _accepted;
    ZyrdiChangeAttributeQueue _modified;
    VuriOwningSideAnswers _answers;
    std::unique_ptr<ZyrdiChangeAttributeOutput> _output;
};

}  // namespace _zyr::driver::chattr::initiator
