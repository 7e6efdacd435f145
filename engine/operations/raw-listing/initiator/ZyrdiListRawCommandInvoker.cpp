/*
 * Takes one listing from its queued paths to its exit code, a stage further with each call of
 * _step. The paths are drained and checked, the refusals sent, ls started, its output forwarded,
 * and last the exit code sent and the module reported as finished. _setUp, _command and _pending
 * keep what has been reached, so that a step can return early and the next one go on from there.
 * Texts and exit codes are offered to the adapter again and again until it takes them or the
 * worker is aborted.
 */
#include "engine/operations/raw-listing/initiator/ZyrdiListRawCommandInvoker.h"

#include <memory>

#include "engine/operations/document-roots/VuriAccessRightsToken.h"
#include "engine/operations/document-roots/VuriDocumentRoots.h"
#include "engine/operations/VuriException.h"
#include "engine/operations/files/VuriOperationPaths.h"
#include "engine/operations/files/VuriPathResolver.h"
#include "engine/operations/raw-listing/VuriListRawText.h"
#include "engine/operations/raw-listing/VuriListRawWire.h"
#include "engine/operations/raw-listing/initiator/ZyrdiListRawOptions.h"
#include "engine/operations/raw-listing/session/VuriListRawInitiatorSessionAdapter.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/runtime/ZyrpException.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::listraw::initiator {

using W = VuriListRawWire;

namespace {

// The longest that one read waits, so that _step returns to its caller even while ls prints
// nothing.
constexpr int READ_WAIT_MS = 100;
// The same number as ZyrdiListRawCommand::EXIT_TROUBLE_, so a refusal looks to the client like
// serious trouble of ls.
constexpr uint16_t EXIT_REFUSED = 2;
// The listing command this side speaks, whose long listings the client
// parses.
constexpr const char* QUERY_ANSWER = "ls";

// Where the file system leads path, or, when it leads nowhere, the deepest
// of its parents (after "." and ".." are taken as written) that it leads to.
std::string reachable(const std::string& path) {
    // With /srv/a/gone/x, of which only /srv/a exists, the loop tries /srv/a/gone/x, /srv/a/gone
    // and /srv/a, and returns where /srv/a leads.
    std::string part = _zyr::_rt::ZyrFile(path).getNormalizedAbsolutePath();
    try {
        // Tried as given first: ".." behind a link means the parent of the link's target, which
        // the normalized text in part no longer shows.
        return VuriPathResolver::resolve(path);
    } catch (const sefo::io::SefoIOException&) {}
    for (;;) {
        try {
            return VuriPathResolver::resolve(part);
        } catch (const sefo::io::SefoIOException&) {
            // There is nothing above "/" to try, so its failure goes to the caller and ends the
            // loop.
            if (part == "/") throw;
        }
        part = VuriOperationPaths::parent(part);
    }
}

}  // namespace

ZyrdiListRawCommandInvoker::ZyrdiListRawCommandInvoker(ZyrdiListRawManager& manager)
    : VuriSignalledWorker(CLAZZ_, W::MODULE_INVOKER_, manager.signal(), BOUND_,
                          "You have a security error during invoking a command to list files or directories"),
      _manager(manager) {
    _setManager(&manager);
}

// Must happen while the object is whole: after this body _command and _pending are destroyed, and
// virtual calls no longer reach this class's _step and _onLoopEnded.
ZyrdiListRawCommandInvoker::~ZyrdiListRawCommandInvoker() {
    shutdown();
}

uint8_t ZyrdiListRawCommandInvoker::_step() {
    if (_manager.getProperties().isQueryType()) {
        _supplyText(QUERY_ANSWER, false);
        return _finish();
    }
    if (!_setUp) {
        if (!_setupInvoker()) return STEP_WAIT_;
        // Given no path, ls would list the working directory, so a listing whose paths were all
        // refused has to end before ls is started. When only some were refused, ls still runs on
        // the others.
        if (_accepted.empty() && !_refused.empty()) {
            _notifyExitCode(EXIT_REFUSED);
            return _finish();
        }
    }
    if (_command == nullptr) _startInvoker();
    // Still null only when the options were refused; _startInvoker has then already sent the
    // message and the exit code.
    if (_command == nullptr) return _finish();
    // read only appends, so a changed size means that new output came; a wait that brought nothing
    // sends and flushes nothing.
    const size_t before = _pending.size();
    if (_command->read(_pending, READ_WAIT_MS)) {
        if (_pending.size() != before) {
            _supplyLines(false);
            _manager.adapter().flushTextBlockRequests();
        }
        return STEP_PROGRESS_;
    }
    // The output is over: the last text goes out even without a line break, ahead of the exit
    // code.
    _supplyLines(true);
    const bool killed = _command->wasKilled();
    const uint16_t code = _command->wait();
    _command.reset();
    if (killed) _supplyText("ls: the listing was stopped: it ran out of time", true);
    _joinCommandInvoker(code);
    return _finish();
}

// Can be called in several steps: each drains the paths that have come so far, while _determined,
// _accepted and _refused carry over. The refusals are sent once, after the last path, and so come
// before the first line of ls.
bool ZyrdiListRawCommandInvoker::_setupInvoker() {
    VuriOwningSideTarget target;
    bool finished = false;
    while (_manager.paths().next(target, finished)) _checkPath(target.specifier, true);
    if (!finished) return false;
    // The working directory stands in when no path came. It is checked but not put into _accepted,
    // since ls lists it by itself when given no paths.
    if (_determined == 0) _checkPath(_manager.getCurrentDirectory(), false);
    _setUp = true;
    for (const std::string& refused : _refused)
        _supplyText(": cannot access '" + refused + "' : Rejected by access control on document root configuration.",
                    true);
    return true;
}

void ZyrdiListRawCommandInvoker::_checkPath(const std::string& path, bool given) {
    const std::string& directory = _manager.getCurrentDirectory();
    if (given) _manager.output().fileDetermined(static_cast<uint32_t>(_accepted.size()), path);
    if (!given && VuriOperationPaths::isRelative(path)) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    if (given) ++_determined;
    const std::string absolute =
        VuriOperationPaths::isRelative(path) ? VuriOperationPaths::join(directory, path) : path;
    // Checked where the file system leads, so that no link takes ls out of
    // the roots. A path that leads nowhere (through a file, a loop or a
    // missing directory) is checked by the deepest part of it that does
    // lead somewhere: ls cannot reach beyond that either, and tells of the
    // path in its own error line.
    const std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(reachable(absolute)));
    VuriManager::DOC_RJT_REASON rejection = VuriDocumentRoot::DOC_RJT_NONE_;
    if (!_manager.acquire(*file, VuriDocumentRoot::DOC_ACC_READ_, rejection, false)) {
        _refused.push_back(given ? absolute : path);
        return;
    }
    _manager.output().filePerforming(given ? path : absolute);
    // Kept as the peer wrote it, because ls prints the paths it is given. A relative one still
    // means the place checked above, as ls runs in the same directory that it was joined to.
    if (given) _accepted.push_back(path);
}

void ZyrdiListRawCommandInvoker::_startInvoker() {
    std::vector<std::string> options;
    std::string refused;
    // A refused word leaves _command null, which tells _step to finish without a run.
    if (!ZyrdiListRawOptions::read(_manager.getProperties().getOptions(), options, refused)) {
        _supplyText("ls: option '" + refused + "' is not permitted", true);
        _notifyExitCode(EXIT_REFUSED);
        return;
    }
    // Stays null without an access rights token; the command then runs ls under the identity of
    // the server.
    std::unique_ptr<ZyrdiListRawCommand::Identity> identity;
    if (_manager.hasAccessRightsToken()) {
        const VuriAccessRightsToken& token = *_manager.getAccessRightsToken();
        identity = std::make_unique<ZyrdiListRawCommand::Identity>();
        identity->uid = token.getUID();
        identity->gid = token.getGID();
        for (int32_t i = 0; i < token.getNumberOfGroups(); ++i) identity->groups.push_back(token.getGroup(i));
    }
    // ls looks the checked paths up again: it may list only beneath the
    // roots that let them through.
    std::vector<std::string> beneath;
    // To the command an empty list means "anywhere", so with document roots in force the list must
    // not stay empty, even if none of them grants reading.
    if (_manager.hasDocumentRoots()) {
        beneath = _manager.getDocumentRoots()->placesGranting(VuriDocumentRoot::DOC_ACC_READ_);
        // Roots of which none may be read: ls may list nothing.
        if (beneath.empty()) beneath.emplace_back();
    }
    _command = std::make_unique<ZyrdiListRawCommand>(_manager.getCurrentDirectory(), options, _accepted, identity.get(),
                                                     ZyrdiListRawCommand::RUN_TIME_SECONDS_, beneath);
}

// A line of 40000 characters goes out as pieces of 16384, 16384 and 7232, of which only the last
// carries the line break. A line of exactly 16384 is one piece.
void ZyrdiListRawCommandInvoker::_supplyLines(bool end) {
    size_t from = 0;
    for (size_t at; (at = _pending.find('\n', from)) != std::string::npos; from = at + 1) {
        for (; at - from > TEXT_PIECE_; from += TEXT_PIECE_) _supplyText(_pending.substr(from, TEXT_PIECE_), false);
        _supplyText(_pending.substr(from, at - from), true);
    }
    // The start of an unfinished line goes out early too, so that at most TEXT_PIECE_ characters
    // stay in _pending however long the line grows.
    for (; _pending.size() - from > TEXT_PIECE_; from += TEXT_PIECE_)
        _supplyText(_pending.substr(from, TEXT_PIECE_), false);
    _pending.erase(0, from);
    if (end && !_pending.empty()) {
        _supplyText(_pending, false);
        _pending.clear();
    }
}

void ZyrdiListRawCommandInvoker::_supplyText(const std::string& text, bool lineBreak) {
    // The sequence number is drawn once, before the loop, so that repeated offers of a piece keep
    // its number and leave no gap.
    const VuriListRawText piece(_manager.nextSequence(), text, lineBreak);
    auto& adapter = _manager.adapter();
    while (!adapter.requestText(piece)) {
        if (_hasAbort()) throw VuriException(_tag, __LINE__, true);
        adapter.waitForRequestText(0);
    }
}

void ZyrdiListRawCommandInvoker::_notifyExitCode(uint16_t code) {
    auto& adapter = _manager.adapter();
    while (!adapter.requestExitCode(code)) {
        if (_hasAbort()) throw VuriException(_tag, __LINE__, true);
        adapter.waitForRequestExitCode(0);
    }
}

void ZyrdiListRawCommandInvoker::_joinCommandInvoker(uint16_t code) {
    const uint8_t version = _manager.getProtocolVersion();
    const uint8_t number = _zyr::proto::ZyrpProtocolVersion::getVersionNumber(version);
    if (number == 0) {
        _SEFOLogWarn(CLAZZ_, 0, __LINE__, "Unexpected protocol version was detected for listing files in raw format.");
        return;
    }
    // Number 1 without a revision gets no exit code; number 1 with a revision, and 2 or higher,
    // do.
    if (number > 1 || _zyr::proto::ZyrpProtocolVersion::getVersionRevised(version) != 0) _notifyExitCode(code);
}

// Each way in which _step ends the listing normally passes through here. The text blocks are shut
// down before the module is reported finished, so no text may be supplied afterwards.
uint8_t ZyrdiListRawCommandInvoker::_finish() {
    if (_manager.supportsOperationModuleControl()) _manager.adapter().shutdownTextBlocks(true);
    _manager.onModuleFinished(W::MODULE_INVOKER_, VuriManager::MODULE_RESULT_FINISHED_, getState());
    return STEP_FINISHED_;
}

}  // namespace _zyr::driver::listraw::initiator
