/*
 * Holds what the owning side of a remove shares between its workers: the list of targets, the
 * three entry queues and the measuring settings, and asks the document roots whether a directory's
 * entries may go. setup fixes the settings and the output listener first, then feeds the opening
 * paths through addTarget; later paths come the same way until finishTargets closes the list.
 * nextTarget hands the targets out in order, and _targetsLock guards list, position and end mark
 * together. Outcomes go to the output listener, when there is one.
 */
#include "engine/operations/remove/initiator/ZyrdriManager.h"

#include <sys/stat.h>

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/VuriException.h"
#include "engine/operations/files/VuriOperationPaths.h"
#include "engine/operations/files/VuriSafeName.h"
#include "engine/operations/remove/initiator/ZyrdriFileFinder.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/operations/remove/session/VuriRemoveInitiatorSessionAdapter.h"
#include "engine/operations/remove/session/VuriRemoveSessionManager.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::remove::initiator {

// VuriRemoveSideManager comes first among the bases, so signal() is ready when the answers and the
// queues are built on it.
ZyrdriManager::ZyrdriManager()
    : VuriRemoveSideManager(CLAZZ_, true, FILES_IN_FLIGHT_),
      VuriOwningSideAnswers(signal()),
      _waiting(signal()),
      _accepted(signal()),
      _deleted(signal()) {}

ZyrdriManager::~ZyrdriManager() = default;

void ZyrdriManager::setup(session::VuriRemoveSessionManager& driver, const _zyr::node::ZyrnProperties& properties,
                          const VuriStringConverter* converter, session::VuriRemoveInitiatorSessionAdapter* adapter) {
    bindAdapter(adapter);
    setupSide(driver, properties, converter, VuriDocumentRoot::DOC_ACC_DELETE_);
    _noApplicationIO = driver.isNoApplicationIO();
    _noApplicationIONumberOfFiles = driver.getNoApplicationIONumberOfFiles();
    _noApplicationIOFileSize = static_cast<int64_t>(driver.getNoApplicationIOFileSize());
    const auto& h = handler();
    std::string peer;
    std::string local;
    std::string proto;
    std::string user;
    driver.queryTransportEndPointDescription(proto, local, peer);
    driver.queryLoginUsernameDescription(user);
    auto output = std::make_unique<ZyrdiRemoveOutputListenerImpl>();
    // Until the path supply is finished the total is unknown, and UINT32_MAX is passed in its
    // place.
    output->setup(h.isPathSupplyFinished() ? h.getNumberOfPaths() : UINT32_MAX,
                  this->properties().getOutputLogHandler(),
                  this->properties().getCallbackScriptParameterOutputLogHandler(),
                  this->properties().getCallbackScriptOutputOutputLogHandler(), peer, user);
    _output = std::move(output);
    using B = VuriRemoveOptionBits;
    _output->onParametersDetermined(hasOption(B::FORCE_), hasOption(B::RECURSIVE_),
                                    hasOption(B::DELETE_EMPTY_DIRECTORY_), hasOption(B::PROMPT_EVERY_),
                                    hasOption(B::PROMPT_ONCE_));
    // Needs the measuring settings and _output from above, since addTarget reads both.
    for (uint16_t i = 0; i < h.getNumberOfPaths(); ++i) addTarget(h.getPath(i));
    if (h.isPathSupplyFinished()) finishTargets();
}

// The unchecked cast holds because setup binds an adapter of this type.
session::VuriRemoveInitiatorSessionAdapter& ZyrdriManager::adapter() const {
    return *static_cast<session::VuriRemoveInitiatorSessionAdapter*>(_checkSessAdapter());
}

uint16_t ZyrdriManager::acquireEntry(const std::string& path) {
    return acquireDirectory(VuriOperationPaths::parent(path));
}

uint16_t ZyrdriManager::acquireDirectory(const std::string& path) {
    std::unique_ptr<_zyr::_rt::ZyrFile> directory(_zyr::_rt::ZyrFile::createInstance(path));
    VuriManager::DOC_RJT_REASON refusal = VuriDocumentRoot::DOC_RJT_NONE_;
    if (acquire(*directory, VuriDocumentRoot::DOC_ACC_DELETE_, refusal, false)) return 0;
    // Only being outside the roots has a reason of its own; any other refusal becomes access
    // denied.
    return refusal == VuriDocumentRoot::DOC_RJT_OUT_OF_ROOTS_
               ? _zyr::proto::msg::ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT
               : _zyr::proto::msg::ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED;
}

uint16_t ZyrdriManager::acquireOpenDirectory(int fd, std::string& granted) {
    VuriManager::DOC_RJT_REASON refusal = VuriDocumentRoot::DOC_RJT_NONE_;
    // Qualified because the two-argument acquireOpenDirectory of this class hides the base's.
    if (VuriManager::acquireOpenDirectory(fd, VuriDocumentRoot::DOC_ACC_DELETE_, refusal, granted)) return 0;
    return refusal == VuriDocumentRoot::DOC_RJT_OUT_OF_ROOTS_
               ? _zyr::proto::msg::ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT
               : _zyr::proto::msg::ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED;
}

void ZyrdriManager::addTarget(const std::string& specifier) {
    ZyrdriTarget target;
    target.specifier = specifier;
    try {
        target.path = VuriOperationPaths::absolute(specifier, getHomeDirectory(), getCurrentDirectory());
    } catch (const VuriException&) {
        // The target is kept with an empty path, so it still gets an index and is announced under
        // the specifier as sent.
        target.unresolved = true;
    }
    if (!target.unresolved && _noApplicationIO && _noApplicationIONumberOfFiles != 0) {
        // A directory, links followed, holds the synthetic files.
        struct stat st {};
        const bool directory = ::stat(target.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        // With 5 files configured, a directory becomes {5, size} and anything else, a failed stat
        // included, {0, size}, which is one synthetic file.
        target.synthetic =
            ZyrdriNoApplicationIOTarget{directory ? _noApplicationIONumberOfFiles : 0, _noApplicationIOFileSize};
        target.specifier = target.path;
    }
    // The intake is the finder's step, which the manager runs for it.
    _SEFOLogDebug(ZyrdriFileFinder::CLAZZ_, 0, __LINE__, "setup_make_entry target %s",
                  VuriSafeName::escape(target.path).c_str());
    // Index, announcement and insertion happen under one lock, so index equals the position in
    // _targets and targets are announced in that order.
    std::lock_guard<std::mutex> guard(_targetsLock);
    if (_targetsFinished) throw VuriException(CLAZZ_, __LINE__, uint16_t{0});
    target.index = static_cast<uint32_t>(_targets.size());
    if (_output != nullptr) _output->onFileDetermined(target.index, target.specifier);
    _targets.push_back(std::move(target));
    signal().ring();
}

void ZyrdriManager::finishTargets() {
    std::lock_guard<std::mutex> guard(_targetsLock);
    _targetsFinished = true;
    signal().ring();
}

bool ZyrdriManager::nextTarget(ZyrdriTarget& target, bool& finished) {
    std::lock_guard<std::mutex> guard(_targetsLock);
    // Worked out before a target is taken: with two targets and the list closed, the first two
    // calls return true with finished false, the third returns false with finished true.
    finished = _targetsFinished && _nextTarget >= _targets.size();
    if (_nextTarget >= _targets.size()) return false;
    target = _targets[_nextTarget++];
    return true;
}

void ZyrdriManager::notifyFileDeleted(VuriRemoveFile* file) {
    if (file != nullptr && _output != nullptr) _output->onFileDeleted(*file);
    notifyFileState(file, STATE_PERFORMED_);
}

void ZyrdriManager::_writeOutcome(const VuriRemoveFile& file, uint8_t state, uint16_t reason) {
    if (_output != nullptr) {
        const bool completed = state == STATE_COMPLETED_;
        // A completed entry is OK with reason 0 whatever reason came in. Otherwise STATE_ERROR_ or
        // a failure reason gives NG, and a reason that is no failure gives OK but is still passed
        // on.
        const bool failed =
            state == STATE_ERROR_ || (!completed && _zyr::proto::msg::ZyrpReasonCodes::isFailure(reason));
        _output->onFileEnded(file, failed ? "NG" : "OK", completed ? 0 : reason, completed);
    }
}

}  // namespace _zyr::driver::remove::initiator
