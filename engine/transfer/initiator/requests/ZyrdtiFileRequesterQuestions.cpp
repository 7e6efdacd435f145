// The file requester's questions to the user: whether a file may overwrite
// the peer's copy (on the worker, after the pre-confirm answer handed the
// file over), and whether a file passes the application's file filter
// (while its pre-confirm answer is handled).
#include <ctime>
#include <string>
#include <utility>

#include "engine/operations/VuriException.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/ZyrdtSharedCodes.h"
#include "engine/transfer/initiator/requests/ZyrdtiFileRequester.h"
#include "engine/transfer/initiator/ZyrdtiManager.h"
#include "engine/transfer/interaction/ZyrdtQuestionGathering.h"
#include "engine/transfer/session/halves/ZyrpSessionInitiator_.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoFile.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr const char* CLAZZ = ZyrdtiFileRequester::TAG_;

int64_t modifiedSeconds(const ZyrdtiFile& file) {
    struct timespec modified {};
    return file.getMTime(&modified);
}

struct tm localTime(int64_t seconds) {
    return interaction::questionLocalTime(CLAZZ, seconds);
}

template <class Gather>
void gathering(Gather&& gather) {
    interaction::gatherQuestion(CLAZZ, std::forward<Gather>(gather));
}

// Pauses the session while a question waits for its answer.
template <class Ask>
bool pausing(session::ZyrpSessionInitiator_& session, Ask&& ask) {
    session.requestPause(true);
    try {
        const bool answer = ask();
        session.requestPause(false);
        return answer;
    } catch (...) {
        // Not a scope guard: resuming queues an event, which may fail to
        // allocate, and a destructor while unwinding must not throw.
        session.requestPause(false);
        throw;
    }
}
}  // namespace

uint16_t ZyrdtiFileRequester::_askFileFilter(ZyrdtiFile& file, uint16_t reason) {
    const uint16_t skip = ZyrpReasonCodes::isFailure(reason) ? reason : ZyrpReasonCodes::REASON_SKIPPED;
    // The entries of a skipped directory lie between its markers: all of
    // them are skipped unasked, nested markers too, up to its own exit.
    if (!_directorySkipped.empty()) {
        if (file.isDirectoryExit() && file.getSpecifier() == _directorySkipped) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_fresp_on_pre_confirm_app_skip dir_skip done %s.",
                          ZyrdtSafeName::escape(_directorySkipped).c_str());
            _directorySkipped.clear();
        }
        return skip;
    }
    if (file.isDirectoryExit()) return reason;
    if (pausing(_session(), [&] { return _requestFileFilter(file); })) return reason;
    if (file.isDirectoryEnter()) {
        _directorySkipped = file.getSpecifier();
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_fresp_on_pre_confirm_app_skip dir_skip %s ...",
                      ZyrdtSafeName::escape(_directorySkipped).c_str());
    }
    return skip;
}

bool ZyrdtiFileRequester::_requestFileFilter(ZyrdtiFile& file) {
    ZyrdtiManager& manager = _manager();
    ZyrdtManager::FilterFile source;
    ZyrdtManager::FilterFile destination;
    struct tm sourceTime {};
    struct tm destinationTime {};
    gathering([&] {
        source.exists = true;
        if (file.isSymlink()) {
            if (file.isFile() && manager.isCopySymbolicLink())
                source.regularFile = true;
            else if (file.isDirectory() && manager.isFollowSymbolicLink())
                source.directory = true;
            else
                source.symlink = true;
        } else {
            source.regularFile = file.isFile();
            source.directory = file.isDirectory();
        }
        source.path = file.getPath();
        source.size = static_cast<int64_t>(file.getFileSize());
        file.readFileAttributes(0);
        sourceTime = localTime(modifiedSeconds(file));
        source.modified = &sourceTime;
        if (file.hasCounterFileStat()) {
            destination.exists = true;
            if (file.isToPerformAsDirectoryNonReferent())
                destination.directory = true;
            else if (file.isToPerformAsLink())
                destination.symlink = true;
            else
                destination.regularFile = true;
            destination.path = file.getSpecifier();
            destination.size = file.getCounterSize();
            destinationTime = localTime(file.getCounterLastModified());
            destination.modified = &destinationTime;
        }
    });
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "request_confirm_ff file_filter [initiator] src=[%d, %d, %d, %d, %s(%u), %lld], dst=[%d, %d, %d, %d, "
                  "%s, %lld]",
                  source.exists, source.regularFile, source.directory, source.symlink,
                  ZyrdtSafeName::escape(source.path).c_str(), file.getSourceIndex(),
                  static_cast<long long>(source.size), destination.exists, destination.regularFile,
                  destination.directory, destination.symlink, ZyrdtSafeName::escape(destination.path).c_str(),
                  static_cast<long long>(destination.size));
    return manager.requestConfirmFF(source, file.getSourceIndex(), destination);
}

bool ZyrdtiFileRequester::_askOverwrite(ZyrdtiFile& file) {
    ZyrdtiManager& manager = _manager();
    std::string path;
    ZyrdtManager::QuestionFile source;
    ZyrdtManager::QuestionFile destination;
    struct tm sourceTime {};
    struct tm destinationTime {};
    gathering([&] {
        path = sefo::io::SefoFile::normalizeTrailingDirectorySeparator(file.getNormalizedPath(), false);
        file.readFileAttributes(0);
        source.path = file.getPath();
        source.size = static_cast<int64_t>(file.getFileSize());
        sourceTime = localTime(modifiedSeconds(file));
        source.modified = &sourceTime;
        destination.path = file.getSpecifier();
        destination.size = file.getCounterSize();
        destinationTime = localTime(file.getCounterLastModified());
        destination.modified = &destinationTime;
    });
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "request_confirm_ui overwrite_confirm [initiator] path=%s, src=[%s, %lld], dst=[%s, %lld]",
                  ZyrdtSafeName::escape(path).c_str(), ZyrdtSafeName::escape(source.path).c_str(),
                  static_cast<long long>(source.size), ZyrdtSafeName::escape(destination.path).c_str(),
                  static_cast<long long>(destination.size));
    return pausing(_session(), [&] { return manager.requestConfirmUI(path, source, destination); });
}

bool ZyrdtiFileRequester::_askHalf() {
    const ZyrdtiFileRef file = _sending(_toAsk.poll());
    if (!file) return false;
    bool overwrite = false;
    try {
        // Without the requester's lock: the digest calculator goes on
        // while the user thinks.
        overwrite = _askOverwrite(*file);
    } catch (const VuriException& e) {
        // Not a scope guard: rejecting the file tells the manager's
        // listeners and may end the transfer, which may throw, and a
        // failure thrown for another reason keeps the file.
        if (!e.isThrownByAnotherReason()) _reject(_preConfirming, *file, ZyrpReasonCodes::REASON_GENERAL_ERROR);
        throw;
    } catch (...) {
        _reject(_preConfirming, *file, ZyrpReasonCodes::REASON_GENERAL_ERROR);
        throw;
    }
    // A transfer aborted while the question waited (its session lost, the
    // operation stopped) ends the question without an answer, and the "no"
    // that then comes is no one's choice: refused here, the file would be
    // recorded as declined and a resumed run would pass it over, leaving the
    // peer's old copy. It is left unrecorded, as the files never asked are,
    // so that the resumed run asks about it again.
    if (!overwrite && _hasAbort()) return true;
    Lock lock = _lockIfDigesting();
    if (overwrite)
        _continuePreConfirmed(lock, *file, 0, false);
    else
        _refuseOverwrite(lock, *file);
    return true;
}

}  // namespace _zyr::driver::transfer::initiator
