/*
 * Prepares the owning side's manager and writes the outcome lines of its files. setup copies the
 * operation's settings from the handler, opens the output and queues the paths known so far; later
 * paths come in through addTarget. When a file ends, _writeOutcome turns its state and reason into
 * one output line.
 */
#include "engine/operations/chattr/initiator/ZyrdiChangeAttributeManager.h"

#include "engine/operations/chattr/VuriChangeAttributeWire.h"
#include "engine/operations/files/VuriSafeName.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::chattr::initiator {

using R = VuriChangeAttributeReasons;

// The targets, both queues and the answers are all built on the one signal() of the base class,
// which exists by then because a base is constructed before the members.
ZyrdiChangeAttributeManager::ZyrdiChangeAttributeManager()
    : VuriChangeAttributeSideManager(CLAZZ_, true, FILES_IN_FLIGHT_),
      _targets(signal(), CLAZZ_),
      _accepted(signal()),
      _modified(signal()),
      _answers(signal()) {}

ZyrdiChangeAttributeManager::~ZyrdiChangeAttributeManager() = default;

// The settings keep a pointer to the handler's modifier list, so that list must stay alive and
// unchanged for as long as files are modified. The other values are taken once, here.
void ZyrdiChangeAttributeManager::setup(session::VuriChangeAttributeSessionManager& sessionManager,
                                        const _zyr::node::ZyrnProperties& properties,
                                        const VuriStringConverter* converter,
                                        session::VuriChangeAttributeInitiatorSessionAdapter* adapter) {
    bindAdapter(adapter);
    // Write access is asked for because the operation changes its files; the modification asks for
    // the same access again path by path.
    setupSide(sessionManager, properties, converter, VuriDocumentRoot::DOC_ACC_WRITE_);
    const auto& h = handler();
    _settings.noDereference = h.isNoDereference();
    _settings.ignoreLink = h.isIgnoreLink();
    _settings.recursive = h.isRecursive();
    _settings.followCmdLinkDir = h.isFollowCmdLinkDir();
    _settings.followAll = h.isFollowAll();
    _settings.noFollow = h.isNoFollow();
    _SEFOLogDebug(PROPERTIES_CLAZZ_, 0, __LINE__, "setup opts %d, %d, %d, %d, %d, %d", _settings.noDereference,
                  _settings.ignoreLink, _settings.recursive, _settings.followCmdLinkDir, _settings.followAll,
                  _settings.noFollow);
    _settings.usingModeSubstitute = h.isUsingModeSubstitute();
    _settings.usingModePlus = h.isUsingModePlus();
    _settings.usingModeMinus = h.isUsingModeMinus();
    _settings.modesSubstitute = h.getModesSubstitute();
    _settings.modesPlus = h.getModesPlus();
    _settings.modesMinus = h.getModesMinus();
    // The list is the session manager's own, not a copy: both are empty
    // or neither.
    _settings.modifiers = &h.getModeModifiers();
    _SEFOLogDebug(PROPERTIES_CLAZZ_, 0, __LINE__, "setup mode_modifiers %d, %d", _settings.modifiers->empty(),
                  h.getModeModifiers().empty());
    _settings.usingUidNumber = h.isUsingOwnerUidNumber();
    _settings.usingGidNumber = h.isUsingOwnerGidNumber();
    _settings.usingUidString = h.isUsingOwnerUidString();
    _settings.usingGidString = h.isUsingOwnerGidString();
    _settings.uidNumber = h.getUidNumber();
    _settings.gidNumber = h.getGidNumber();
    _settings.uidString = h.getUidString();
    _settings.gidString = h.getGidString();
    _SEFOLogDebug(PROPERTIES_CLAZZ_, 0, __LINE__, "setup owner_props %d, %d, %d, %d, %u, %u, %s, %s",
                  _settings.usingUidNumber, _settings.usingGidNumber, _settings.usingUidString,
                  _settings.usingGidString, _settings.uidNumber, _settings.gidNumber,
                  VuriSafeName::escape(_settings.uidString).c_str(), VuriSafeName::escape(_settings.gidString).c_str());
    _measuring = sessionManager.isNoApplicationIO();
    _output = std::make_unique<ZyrdiChangeAttributeOutput>();
    // While more paths may come the total is unknown and UINT32_MAX is passed for it; three paths
    // with the supply finished give 3.
    _output->setupFor(sessionManager, h.isPathSupplyFinished() ? h.getNumberOfPaths() : UINT32_MAX,
                      this->properties().getOutputLogHandler(), h);
    const bool switches[6] = {_settings.noDereference,    _settings.ignoreLink, _settings.recursive,
                              _settings.followCmdLinkDir, _settings.followAll,  _settings.noFollow};
    _output->parameters(switches);
    for (uint16_t i = 0; i < h.getNumberOfPaths(); ++i) _targets.add(h.getPath(i));
    // Finishing must follow the last add. While the supply is open the targets stay unfinished, so
    // that addTarget can bring the trailing paths.
    if (h.isPathSupplyFinished()) _targets.finish();
}

// The cast is unchecked; it holds because setup accepts no other adapter type than this one. setup
// must have run before.
session::VuriChangeAttributeInitiatorSessionAdapter& ZyrdiChangeAttributeManager::adapter() const {
    return *static_cast<session::VuriChangeAttributeInitiatorSessionAdapter*>(_checkSessAdapter());
}

// Without an output, as before setup, nothing is written. A completed file gives OK and reason 0,
// whatever reason was passed. STATE_ERROR_ gives NG with its reason; any other state, such as a
// rejection, gives NG where the reason counts as a failure, else OK with the reason kept.
void ZyrdiChangeAttributeManager::_writeOutcome(const VuriChangeAttributeFile& file, uint8_t state, uint16_t reason) {
    if (_output != nullptr) {
        const bool completed = state == STATE_COMPLETED_;
        const bool failed = state == STATE_ERROR_ || (!completed && R::isFailure(reason));
        _output->fileEnded(file.getSequence(), failed ? "NG" : "OK", completed ? 0 : reason, file.getSpecifier(),
                           file.path, completed, file.isModified());
    }
}

}  // namespace _zyr::driver::chattr::initiator
