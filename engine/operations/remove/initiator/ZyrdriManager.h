#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/operations/halves/VuriOwningSideAnswers.h"
#include "engine/operations/queues/VuriWorkQueue.h"
#include "engine/operations/remove/initiator/ZyrdriNoApplicationIOTarget.h"
#include "engine/operations/remove/initiator/ZyrdiRemoveOutputListener.h"
#include "engine/operations/remove/VuriRemoveSideManager.h"

namespace _zyr::driver::remove::session {
class VuriRemoveInitiatorSessionAdapter;
}

namespace _zyr::driver::remove::initiator {

using ZyrdriFileQueue = VuriWorkQueue<VuriRemoveFile>;

// One target path as the owning side takes it: resolved against the home
// and current directories, its position and its text as sent.
struct ZyrdriTarget {
    std::string path;
    uint32_t index = 0;
    std::string specifier;
    // Set when the path could not be made absolute (an unknown user's home,
    // no current directory).
    bool unresolved = false;
    // In a measuring run with synthetic files, what the target stands for.
    std::optional<ZyrdriNoApplicationIOTarget> synthetic;
};

// The owning side's manager of a remove: the target paths (from the opening
// REQUEST and the trailing ones), the sequence of the entries, the queues
// between finder, requester and remover, and the entries waiting for the
// requesting side's answer.
class ZyrdriManager : public VuriRemoveSideManager, public VuriOwningSideAnswers {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::remove::initiator::ZyrdriManager";

    ZyrdriManager();
    ~ZyrdriManager() override;

    void setup(session::VuriRemoveSessionManager& driver, const _zyr::node::ZyrnProperties& properties,
               const VuriStringConverter* converter, session::VuriRemoveInitiatorSessionAdapter* adapter);
    session::VuriRemoveInitiatorSessionAdapter& adapter() const;
    uint32_t nextSequence() { return ++_sequence; }
    // A measuring run: the entries are found and reported, none is removed.
    bool isNoApplicationIO() const { return _noApplicationIO; }

    // VuriException once the targets were finished.
    void addTarget(const std::string& specifier);
    void finishTargets();
    // False when no target is left for now; finished tells whether more
    // can come.
    bool nextTarget(ZyrdriTarget& target, bool& finished);

    // Whether the roots let the entry at path go: 0, else 0xAFFE outside
    // them or 0xA003 where deleting is not granted. The entry itself is
    // never followed: its directory is what must lie beneath a root, so a
    // symbolic link goes wherever it leads.
    uint16_t acquireEntry(const std::string& path);
    // The same for every entry of the directory at path.
    uint16_t acquireDirectory(const std::string& path);
    // The same for the directory open as fd where it lies now, by the
    // kernel's name of it: one moved out of the roots since it was reached
    // is refused (0 without roots); granted as VuriManager's.
    uint16_t acquireOpenDirectory(int fd, std::string& granted);

    // The remover removed the entry (or, measuring, counts it removed):
    // its line in the file-operation log, then the listener's
    // fileOnDeleted.
    void notifyFileDeleted(VuriRemoveFile* file);

    ZyrdriFileQueue& waiting() { return _waiting; }
    ZyrdriFileQueue& accepted() { return _accepted; }
    ZyrdriFileQueue& performed() { return _deleted; }

protected:
    void _writeOutcome(const VuriRemoveFile& file, uint8_t state, uint16_t reason) override;

private:
    std::unique_ptr<ZyrdiRemoveOutputListener> _output;
    std::atomic<uint32_t> _sequence{0};
    bool _noApplicationIO = false;
    uint32_t _noApplicationIONumberOfFiles = 0;
    int64_t _noApplicationIOFileSize = 0;
    mutable std::mutex _targetsLock;
    std::vector<ZyrdriTarget> _targets;
    size_t _nextTarget = 0;
    bool _targetsFinished = false;
    ZyrdriFileQueue _waiting;
    ZyrdriFileQueue _accepted;
    ZyrdriFileQueue _deleted;
};

}  // namespace _zyr::driver::remove::initiator
