#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/operations/VuriWorkQueue.h"
#include "engine/operations/mkd/VuriMakeDirectorySideManager.h"
#include "engine/operations/mkd/initiator/ZyrdiMakeDirectoryOutput.h"

namespace _zyr::driver::mkd::session {
class VuriMakeDirectoryInitiatorSessionAdapter;
}

namespace _zyr::driver::mkd::initiator {

using ZyrdiMakeDirectoryQueue = VuriWorkQueue<VuriMakeDirectoryDirectory>;

// One path to make as the owning side takes it: its position and its text
// as sent.
struct ZyrdiMakeDirectoryTarget {
    uint32_t index = 0;
    std::string specifier;
};

// The owning side's manager: the paths (from the opening REQUEST and the
// trailing ones), the sequence of the directories, the queues between
// finder, creator and requester, and the directories waiting for the
// requesting side's answer.
class ZyrdiMakeDirectoryManager : public VuriMakeDirectorySideManager {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::mkd::initiator::ZyrdiMakeDirectoryManager";

    ZyrdiMakeDirectoryManager();
    ~ZyrdiMakeDirectoryManager() override;

    void setup(session::VuriMakeDirectorySessionManager& sessionManager, const _zyr::node::ZyrnProperties& properties,
               const VuriStringConverter* converter, session::VuriMakeDirectoryInitiatorSessionAdapter* adapter);
    session::VuriMakeDirectoryInitiatorSessionAdapter& adapter() const;
    bool isParents() const;
    uint32_t nextSequence() { return ++_sequence; }

    // A path after the supply has finished throws VuriException.
    void addTarget(const std::string& specifier);
    void finishTargets();
    // False when no path is left for now; finished tells whether more can
    // come.
    bool nextTarget(ZyrdiMakeDirectoryTarget& target, bool& finished);

    ZyrdiMakeDirectoryQueue& accepted() { return _accepted; }
    ZyrdiMakeDirectoryQueue& created() { return _created; }
    // Directories whose report is out and not yet answered.
    void awaitAnswer(uint32_t sequence);
    bool takeAnswer(uint32_t sequence);
    bool hasAnswersOutstanding() const;

protected:
    void _writeOutcome(const VuriMakeDirectoryDirectory& directory, uint8_t state, uint16_t reason) override;

private:
    std::atomic<uint32_t> _sequence{0};
    mutable std::mutex _targetsLock;
    std::vector<ZyrdiMakeDirectoryTarget> _targets;
    size_t _nextTarget = 0;
    bool _targetsFinished = false;
    ZyrdiMakeDirectoryQueue _accepted;
    ZyrdiMakeDirectoryQueue _created;
    mutable std::mutex _answersLock;
    std::set<uint32_t> _notifying;
    std::unique_ptr<ZyrdiMakeDirectoryOutput> _output;
};

}  // namespace _zyr::driver::mkd::initiator
