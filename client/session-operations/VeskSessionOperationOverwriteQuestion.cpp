#include "client/session-operations/VeskSessionOperationOverwriteQuestion.h"

#include <QtGlobal>

#include "client/engine-client/KobZyrTransferOptions.h"
#include "client/session-operations/VeskSessionOperation.h"

namespace {

using Op = VeskSessionOperation;

}  // namespace

const char* VeskSessionOperationOverwriteQuestion::answerName(int answer) {
    switch (answer) {
        case Op::ANSWER_YES:
            return "Yes";
        case Op::ANSWER_YES_TO_ALL:
            return "YesToAll";
        case Op::ANSWER_NO:
            return "No";
        case Op::ANSWER_NO_TO_ALL:
            return "NoToAll";
        case Op::ANSWER_CANCEL:
            return "Cancel";
        default:
            return "NoButton";
    }
}

int VeskSessionOperationOverwriteQuestion::earlierAnswer(const QString& sourcePath, bool resuming) const {
    switch (_cachedResponse) {
        case Op::ANSWER_CANCEL:
            qDebug("kob::cmdr::sess_op::handle_ow_confirm Cancel(cache).");
            return Op::ANSWER_CANCEL;
        case Op::ANSWER_NO_TO_ALL:
            qDebug("kob::cmdr::sess_op::handle_ow_confirm NoToAll(cache).");
            return Op::ANSWER_NO_TO_ALL;
        case Op::ANSWER_YES_TO_ALL:
            qDebug("kob::cmdr::sess_op::handle_ow_confirm YesToAll(cache).");
            return Op::ANSWER_YES_TO_ALL;
        default:
            break;
    }
    if (resuming && sourcePath == _lastSourcePath) {
        if (_response == Op::ANSWER_NO) {
            qDebug("kob::cmdr::sess_op::handle_ow_confirm No [resuming].");
            return Op::ANSWER_NO;
        }
        if (_response == Op::ANSWER_YES) {
            qDebug("kob::cmdr::sess_op::handle_ow_confirm Yes [resuming].");
            return Op::ANSWER_YES;
        }
    }
    return 0;
}

int VeskSessionOperationOverwriteQuestion::ask(const Question& question, const fs::KobZyrTransferProgress* run,
                                               const std::function<void()>& posed) {
    _lastSourcePath = question.sourcePath;
    {
        QMutexLocker lock(&_mutex);
        _pending = question;
        _response = 0;
        _waiting = true;
    }
    posed();
    qDebug("kob::cmdr::sess_op::handle_ow_confirm wait_for_resp ...");
    bool stopped = false;
    {
        QMutexLocker lock(&_mutex);
        while (_waiting) {
            if (run != nullptr && run->wasCanceled()) {
                _waiting = false;
                stopped = _response == 0;
                if (stopped) _response = Op::ANSWER_CANCEL;
                break;
            }
            // Only a wake-up ends the wait, with no time-out to look again:
            // the answer, and every stop of a run (a cancel, a suspension,
            // the operation going), which sets the run's cancel before it
            // wakes the question.
            _changed.wait(&_mutex);
        }
    }
    qDebug("kob::cmdr::sess_op::handle_ow_confirm resp_received.");
    // A run stopped under the question (a suspension, a lost connection)
    // takes Cancel for this question alone: no one answered, and kept, that
    // Cancel refused every file the resumed run asked about, unasked.
    const int response = _response;
    _cachedResponse = stopped ? 0 : response;
    return response;
}

void VeskSessionOperationOverwriteQuestion::answer(int button) {
    _release(button);
}

void VeskSessionOperationOverwriteQuestion::release() {
    _release(0);
}

void VeskSessionOperationOverwriteQuestion::_release(int response) {
    QMutexLocker lock(&_mutex);
    if (response != 0) _response = response;
    _waiting = false;
    _changed.wakeAll();
}

void VeskSessionOperationOverwriteQuestion::wake() {
    QMutexLocker lock(&_mutex);
    _changed.wakeAll();
}

VeskSessionOperationOverwriteQuestion::Question VeskSessionOperationOverwriteQuestion::pending() const {
    QMutexLocker lock(&_mutex);
    return _pending;
}
