/*
 * Holds what the workers of one make-directory share on the owning side, and turns changes of a
 * directory's state into output lines. setup binds the adapter, prepares the side and creates the
 * output before it adds the paths of the opening request; later paths enter through addTarget as
 * well. A directory then moves from the targets through accepted() to performed(), and
 * notifyDirectoryCreated marks the making in between. How it ended is written by _writeOutcome.
 */
#include "engine/operations/mkd/initiator/ZyrdiMakeDirectoryManager.h"

#include "engine/operations/VuriException.h"
#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/operations/mkd/session/VuriMakeDirectoryInitiatorSessionAdapter.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionManager.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionOperationHandler.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"

namespace _zyr::driver::mkd::initiator {

using S = VuriMakeDirectoryStates;

// The targets and both queues are built on the base's signal, the same one the finder and the
// creator take from this manager.
ZyrdiMakeDirectoryManager::ZyrdiMakeDirectoryManager()
    : VuriMakeDirectorySideManager(CLAZZ_, true), _targets(signal(), CLAZZ_), _accepted(signal()), _created(signal()) {}

ZyrdiMakeDirectoryManager::~ZyrdiMakeDirectoryManager() = default;

void ZyrdiMakeDirectoryManager::setup(session::VuriMakeDirectorySessionManager& sessionManager,
                                      const _zyr::node::ZyrnProperties& properties,
                                      const VuriStringConverter* converter,
                                      session::VuriMakeDirectoryInitiatorSessionAdapter* adapter) {
    bindAdapter(adapter);
    setupSide(sessionManager, properties, converter, VuriDocumentRoot::DOC_ACC_WRITE_);
    auto& h = handler();
    _output = std::make_unique<ZyrdiMakeDirectoryOutput>();
    // While more paths may still come their number is unknown, and UINT32_MAX is passed in its
    // place.
    _output->setupFor(sessionManager, h.isPathSupplyFinished() ? h.getNumberOfPaths() : UINT32_MAX,
                      this->properties().getOutputLogHandler(), h);
    _output->parameters(h.isParents());
    // The output has to exist by now, since addTarget writes a path's parameter line only when
    // there is one. The targets are finished after the loop because a path added later throws.
    for (uint16_t i = 0; i < h.getNumberOfPaths(); ++i) addTarget(h.getPath(i));
    if (h.isPathSupplyFinished()) _targets.finish();
}

session::VuriMakeDirectoryInitiatorSessionAdapter& ZyrdiMakeDirectoryManager::adapter() const {
    // The cast is unchecked; it holds because setup binds an adapter of exactly this type.
    return *static_cast<session::VuriMakeDirectoryInitiatorSessionAdapter*>(_checkSessAdapter());
}

bool ZyrdiMakeDirectoryManager::isParents() const {
    return handler().isParents();
}

void ZyrdiMakeDirectoryManager::addTarget(const std::string& specifier) {
    const uint32_t index = _targets.add(specifier);
    if (_output != nullptr) _output->directory(index, specifier);
}

void ZyrdiMakeDirectoryManager::notifyDirectoryCreated(VuriMakeDirectoryDirectory* directory, uint16_t reason) {
    // A directory that was there already has created false and gets no line here, though its state
    // is still told below.
    if (directory != nullptr && directory->created && _output != nullptr) _output->directoryCreated(directory->path);
    notifyDirectoryState(directory, S::CREATED_, reason);
}

void ZyrdiMakeDirectoryManager::_writeOutcome(const VuriMakeDirectoryDirectory& directory, uint8_t state,
                                              uint16_t reason) {
    if (_output != nullptr) {
        const bool completed = state == S::COMPLETED_;
        // ERROR_ gives NG even with reason 0. An existing directory that reached COMPLETED_ with
        // FILE_ALREADY_EXISTS is written as OK with reason 0, while any other state with a failing
        // reason gives NG.
        const bool failed = state == S::ERROR_ || (!completed && _zyr::proto::msg::ZyrpReasonCodes::isFailure(reason));
        _output->directoryEnded(directory.getSequence(), failed ? "NG" : "OK", completed ? 0 : reason,
                                directory.getSpecifier(), directory.path, completed, directory.created);
    }
}

}  // namespace _zyr::driver::mkd::initiator
