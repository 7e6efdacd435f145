#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/operations/halves/VuriOwningSideTargets.h"
#include "engine/operations/halves/VuriOwningSideAnswers.h"
#include "engine/operations/queues/VuriWorkQueue.h"
#include "engine/operations/mkd/VuriMakeDirectorySideManager.h"
#include "engine/operations/mkd/initiator/ZyrdiMakeDirectoryOutput.h"

namespace _zyr::driver::mkd::session {
class VuriMakeDirectoryInitiatorSessionAdapter;
}

namespace _zyr::driver::mkd::initiator {

using ZyrdiMakeDirectoryQueue = VuriWorkQueue<VuriMakeDirectoryDirectory>;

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
    VuriOwningSideTargets& targets() { return _targets; }

    // The directory's creation ended with reason (0, or that it was there
    // already): its state, the file-operation log's line of a directory
    // made, then the listener's directoryOnCreated.
    void notifyDirectoryCreated(VuriMakeDirectoryDirectory* directory, uint16_t reason);

    ZyrdiMakeDirectoryQueue& accepted() { return _accepted; }
    // The directories made (or there already), for their report.
    ZyrdiMakeDirectoryQueue& performed() { return _created; }
    // Directories whose report is out and not yet answered.
    VuriOwningSideAnswers& answers() { return _answers; }
    // The names the shared reporting requester reads a record by.
    VuriMakeDirectoryDirectory* queryFile(uint32_t sequence) { return queryDirectory(sequence); }
    void notifyFileNotifying(VuriMakeDirectoryDirectory* directory) { notifyDirectoryNotifying(directory); }
    void finishFile(VuriMakeDirectoryDirectory* directory, uint8_t state, uint16_t reason) {
        finishDirectory(directory, state, reason);
    }

protected:
    void _writeOutcome(const VuriMakeDirectoryDirectory& directory, uint8_t state, uint16_t reason) override;

private:
    std::atomic<uint32_t> _sequence{0};
    VuriOwningSideTargets _targets;
    ZyrdiMakeDirectoryQueue _accepted;
    ZyrdiMakeDirectoryQueue _created;
    VuriOwningSideAnswers _answers{signal()};
    std::unique_ptr<ZyrdiMakeDirectoryOutput> _output;
};

}  // namespace _zyr::driver::mkd::initiator
