#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/operations/halves/VuriOwningSideAnswers.h"
#include "engine/operations/queues/VuriWorkQueue.h"
#include "engine/operations/rename-link/VuriRenameLinkSideManager.h"
#include "engine/operations/rename-link/initiator/ZyrdiRenameLinkOutput.h"

namespace _zyr::driver::renamelink::session {
class VuriRenameLinkInitiatorSessionAdapter;
}

namespace _zyr::driver::renamelink::initiator {

// One source as the owning side takes it: resolved against the home and
// current directories (a symbolic link's relative target stays as given),
// its position and its text as sent.
struct ZyrdiRenameLinkSource {
    std::string path;
    uint32_t index = 0;
    std::string specifier;
    // Set when the path could not be made absolute (an unknown user's
    // home): the source fails alone as not found.
    bool unresolved = false;
};

using ZyrdiRenameLinkFileQueue = VuriWorkQueue<VuriRenameLinkFile>;

// The owning side's manager: the destination, the sources (from the
// opening REQUEST and the trailing ones), the sequence of the files, the
// queues between finder, requester and performer, and the files waiting
// for the requesting side's answer (VuriOwningSideAnswers).
class ZyrdiRenameLinkManager : public VuriRenameLinkSideManager, public VuriOwningSideAnswers {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::initiator::ZyrdiRenameLinkManager";

    ZyrdiRenameLinkManager();
    ~ZyrdiRenameLinkManager() override;

    void setup(session::VuriRenameLinkSessionManager& sessionManager, const _zyr::node::ZyrnProperties& properties,
               const VuriStringConverter* converter, session::VuriRenameLinkInitiatorSessionAdapter* adapter);
    session::VuriRenameLinkInitiatorSessionAdapter& adapter() const;

    const std::string& getDestination() const { return _destination; }
    // Link: the directory a destination that is a link to one leads to.
    const std::string& getDestinationInUse() const {
        return _destinationInUse.empty() ? _destination : _destinationInUse;
    }
    bool hasDestinationAsDirectory() const;
    bool isSymbolic() const;
    uint32_t nextSequence() { return ++_sequence; }

    void addSource(const std::string& specifier);
    void finishSources();
    // False when no source is left for now; finished tells whether more
    // can come.
    bool nextSource(ZyrdiRenameLinkSource& source, bool& finished);

    // The performer's steps; one manager serves both kinds, so both names
    // are here. Renamed (created) writes the file's line in the
    // file-operation log as it happens, then tells fileOnRenamed
    // (fileOnCreated).
    void notifyFileRenaming(VuriRenameLinkFile* file) { notifyFileState(file, STATE_PERFORMING_); }
    void notifyFileCreating(VuriRenameLinkFile* file) { notifyFileState(file, STATE_PERFORMING_); }
    void notifyFileRenamed(VuriRenameLinkFile* file) { _notifyFilePerformed(file); }
    void notifyFileCreated(VuriRenameLinkFile* file) { _notifyFilePerformed(file); }

    ZyrdiRenameLinkFileQueue& waiting() { return _waiting; }
    ZyrdiRenameLinkFileQueue& accepted() { return _accepted; }
    ZyrdiRenameLinkFileQueue& performed() { return _performed; }

protected:
    void _writeOutcome(const VuriRenameLinkFile& file, uint8_t state, uint16_t reason) override;

private:
    void _notifyFilePerformed(VuriRenameLinkFile* file);

    std::string _destination;
    std::string _destinationInUse;
    std::atomic<uint32_t> _sequence{0};
    mutable std::mutex _sourcesLock;
    std::vector<ZyrdiRenameLinkSource> _sources;
    size_t _nextSource = 0;
    bool _sourcesFinished = false;
    ZyrdiRenameLinkFileQueue _waiting;
    ZyrdiRenameLinkFileQueue _accepted;
    ZyrdiRenameLinkFileQueue _performed;
    std::unique_ptr<ZyrdiRenameLinkOutput> _output;
};

}  // namespace _zyr::driver::renamelink::initiator
