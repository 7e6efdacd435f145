#pragma once
// The overwrite question of one transfer: the engine asks it on the run's
// worker thread, which waits until the user answers on the GUI thread or
// the run is stopped. The answer is remembered: Cancel, NoToAll and
// YesToAll answer every later question of the transfer, and a resumed run
// asked again about the file it was asked about last gets the same Yes or
// No. The answers are the operation's (VeskSessionOperation::OverwriteAnswer).
#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QWaitCondition>
#include <atomic>
#include <cstdint>
#include <functional>

namespace fs {
class KobZyrTransferProgress;
}

class VeskSessionOperationOverwriteQuestion {
public:
    // The name of an answer, as the log shows it.
    static const char* answerName(int answer);

    struct Question {
        QString sourcePath;
        int64_t sourceSize = 0;
        QDateTime sourceDateTime;
        QString targetPath;
        int64_t targetSize = 0;
        QDateTime targetDateTime;
        QString destinationPath;
    };

    // Worker thread: the answer given before that settles a question about
    // sourcePath without asking (the remembered Cancel, NoToAll or
    // YesToAll; while resuming, the Yes or No for the same file); 0 when
    // the user must be asked.
    int earlierAnswer(const QString& sourcePath, bool resuming) const;
    // Worker thread: poses the question (posed is told once it can be
    // read) and waits for its answer, which it returns and remembers. A
    // run stopped meanwhile takes it as Cancel.
    int ask(const Question& question, const fs::KobZyrTransferProgress* run, const std::function<void()>& posed);

    // GUI thread: answers the question asked.
    void answer(int button);
    // Ends the wait without an answer: the run is going.
    void release();
    // Wakes the question to look at its run's cancel.
    void wake();

    // The question while it waits for its answer.
    bool waiting() const { return _waiting.load(); }
    Question pending() const;

private:
    void _release(int response);

    std::atomic<bool> _waiting{false};
    // The answer and every stop of a run wake the waiting question.
    mutable QMutex _mutex;
    QWaitCondition _changed;
    Question _pending;
    std::atomic<int> _response{0};
    // The worker thread's own: the answer remembered, and the source path
    // of the last question asked.
    int _cachedResponse = 0;
    QString _lastSourcePath;
};
