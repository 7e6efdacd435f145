/*
 * Prepares the owning side of a rename or link and hands out its sources one at a time. setup
 * resolves the destination, creates the output and feeds in the sources the handler already holds;
 * later ones enter through addSource until finishSources closes the list. nextSource walks that
 * list with a cursor, and one lock guards list, cursor and closing flag. Results of the files go
 * to the output, which exists only once setup has run.
 */
#include "engine/operations/rename-link/initiator/ZyrdiRenameLinkManager.h"

#include <cstdint>

#include "engine/operations/VuriException.h"
#include "engine/operations/files/VuriSafeName.h"
#include "engine/operations/rename-link/session/VuriRenameLinkInitiatorSessionAdapter.h"
#include "engine/operations/rename-link/VuriRenameLinkPaths.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionManager.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionOperationHandler.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::renamelink::initiator {

using P = VuriRenameLinkPaths;
using B = VuriRenameLinkOptionBits;
using R = VuriRenameLinkReasons;

// The side manager is the first base, so it is already built when signal() is handed to the
// answers and the queues. They share the one signal that addSource and finishSources ring.
ZyrdiRenameLinkManager::ZyrdiRenameLinkManager()
    : VuriRenameLinkSideManager(CLAZZ_, true, FILES_IN_FLIGHT_),
      VuriOwningSideAnswers(signal()),
      _waiting(signal()),
      _accepted(signal()),
      _performed(signal()) {}

ZyrdiRenameLinkManager::~ZyrdiRenameLinkManager() = default;

void ZyrdiRenameLinkManager::setup(session::VuriRenameLinkSessionManager& sessionManager,
                                   const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter,
                                   session::VuriRenameLinkInitiatorSessionAdapter* adapter) {
    bindAdapter(adapter);
    setupSide(sessionManager, properties, converter, VuriDocumentRoot::DOC_ACC_WRITE_);
    const auto& h = handler();
    _destination = P::absolute(h.getDestination(), getHomeDirectory(), getCurrentDirectory());
    // Stays empty for a rename or with NO_DEREFERENCE_; getDestinationInUse then falls back to
    // _destination.
    if (kind() == VuriRenameLinkKind::LINK)
        _destinationInUse = P::linkDestinationDereferenced(_destination, hasOption(B::NO_DEREFERENCE_));
    _SEFOLogDebug(_tag, 0, __LINE__, kind() == VuriRenameLinkKind::LINK ? "load_dst %s" : "load_dest %s",
                  VuriSafeName::escape(_destination).c_str());
    std::string protocol, local, peer, user;
    sessionManager.queryTransportEndPointDescription(protocol, local, peer);
    sessionManager.queryLoginUsernameDescription(user);
    _output = std::make_unique<ZyrdiRenameLinkOutput>(kind());
    // While sources are still to come their number is unknown, and UINT32_MAX stands for it.
    _output->setup(h.isSourceSupplyFinished() ? h.getNumberOfSources() : UINT32_MAX,
                   this->properties().getOutputLogHandler(), h.getCallbackScriptParameterOutputLogHandler(),
                   h.getCallbackScriptOutputOutputLogHandler(), peer, user);
    _output->parameters([this](uint32_t bits) { return hasOption(bits); }, hasDestinationAsDirectory());
    _output->destination(_destination);
    // Sources go in after _output is made, so that each gets its line there, and before
    // finishSources, after which addSource throws.
    for (uint16_t i = 0; i < h.getNumberOfSources(); ++i) addSource(h.getSource(i));
    if (h.isSourceSupplyFinished()) finishSources();
}

session::VuriRenameLinkInitiatorSessionAdapter& ZyrdiRenameLinkManager::adapter() const {
    return *static_cast<session::VuriRenameLinkInitiatorSessionAdapter*>(_checkSessAdapter());
}

bool ZyrdiRenameLinkManager::hasDestinationAsDirectory() const {
    size_t sources = 0;
    {
        // Sources still to come arrive only when they did not all fit.
        std::lock_guard<std::mutex> guard(_sourcesLock);
        sources = _sourcesFinished ? _sources.size() : SIZE_MAX;
    }
    if (kind() == VuriRenameLinkKind::RENAME) return P::isRenameDestinationAsDirectory(_destination, sources);
    return P::isLinkDestinationAsDirectory(_destination, _destinationInUse, sources);
}

bool ZyrdiRenameLinkManager::isSymbolic() const {
    return kind() == VuriRenameLinkKind::LINK && hasOption(B::SYMBOLIC_);
}

void ZyrdiRenameLinkManager::addSource(const std::string& specifier) {
    ZyrdiRenameLinkSource source;
    source.specifier = specifier;
    // A symbolic link's relative target is the text the link holds, unless
    // the requesting side asked for it to be expanded to an absolute one.
    const bool keep =
        isSymbolic() && P::isRelative(specifier) && specifier.rfind('~', 0) != 0 && !hasOption(B::EXPAND_RELATIVE_);
    try {
        source.path = keep ? specifier : P::absolute(specifier, getHomeDirectory(), getCurrentDirectory());
    } catch (const VuriException&) {
        // Only this source is marked; the exception goes no further, so the sources after it are
        // still taken.
        source.path = specifier;
        source.unresolved = true;
    }
    std::lock_guard<std::mutex> guard(_sourcesLock);
    if (_sourcesFinished) throw VuriException(CLAZZ_, __LINE__, uint16_t{0});
    // Set under the lock and before the push, so index equals the position in _sources: the first
    // source gets 0, the third 2.
    source.index = static_cast<uint32_t>(_sources.size());
    if (_output != nullptr) _output->source(source.index, source.path);
    _sources.push_back(std::move(source));
    signal().ring();
}

void ZyrdiRenameLinkManager::finishSources() {
    std::lock_guard<std::mutex> guard(_sourcesLock);
    _sourcesFinished = true;
    signal().ring();
}

// finished is worked out before a source is taken, so it does not come with the last one. With two
// sources in a closed list, two calls return true with finished false, and the third returns false
// with finished true.
bool ZyrdiRenameLinkManager::nextSource(ZyrdiRenameLinkSource& source, bool& finished) {
    std::lock_guard<std::mutex> guard(_sourcesLock);
    finished = _sourcesFinished && _nextSource >= _sources.size();
    if (_nextSource >= _sources.size()) return false;
    // Copied, not removed: _sources keeps its size, which gives the next index and the count in
    // hasDestinationAsDirectory.
    source = _sources[_nextSource++];
    return true;
}

void ZyrdiRenameLinkManager::_notifyFilePerformed(VuriRenameLinkFile* file) {
    // The line is written before the state is announced, and only for a file marked done; the
    // announcement follows either way.
    if (file != nullptr && file->done && _output != nullptr)
        _output->fileDone(file->sourcePath, file->targetPath, file->symbolic);
    notifyFileState(file, STATE_PERFORMED_);
}

void ZyrdiRenameLinkManager::_writeOutcome(const VuriRenameLinkFile& file, uint8_t state, uint16_t reason) {
    if (_output != nullptr) {
        if (state == STATE_COMPLETED_) {
            _output->fileCompleted(file.getSequence(), file.getSpecifier(), file.done, file.sourcePath, file.targetPath,
                                   file.symbolic);
        } else {
            // An error state is NG whatever the reason; any other state short of completion is NG
            // only when isFailure says so, else OK with its reason kept.
            const bool failed = state == STATE_ERROR_ || R::isFailure(reason);
            _output->fileEnded(file.getSequence(), failed ? "NG" : "OK", reason, file.getSpecifier());
        }
    }
}

}  // namespace _zyr::driver::renamelink::initiator
