#include "client/shell/VeskSitePasswordKeyring.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTimer>
#include <QtDebug>
#include <qt6keychain/keychain.h>

namespace {

// How long one keyring call may take before the keyring counts as missing;
// the Secret Service answers in milliseconds.
constexpr int kAnswerTimeoutMs = 10000;

struct State {
    QMutex mutex;
    // A keyring that did not answer in time is not asked again: every call
    // would wait as long. One that refused at once is asked again next time.
    bool gaveUp = false;
    bool lastFailed = false;
    bool told = false;
    std::function<void(const QString&)> notifier;
    // The passwords of this process that no keyring took.
    QHash<QString, QString> session;
};

State& state() {
    static State s;
    return s;
}

enum class Answer { Done, NotFound, Failed, TimedOut };

// Runs the job to its end in a local event loop. A job that has not
// answered in time is left to finish (and delete itself) on its own.
Answer run(QKeychain::Job* job, QString* text = nullptr) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QEventLoop loop;
    Answer answer = Answer::Failed;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* done) {
        finished = true;
        if (done->error() == QKeychain::NoError) {
            answer = Answer::Done;
            if (text) *text = static_cast<QKeychain::ReadPasswordJob*>(done)->textData();
        } else if (done->error() == QKeychain::EntryNotFound) {
            answer = Answer::NotFound;
        } else {
            qDebug().noquote() << "kob::shell::site_pw_keyring::run failed [" << done->error() << "]"
                               << done->errorString();
        }
        loop.quit();
    });
    QTimer::singleShot(kAnswerTimeoutMs, &loop, [&] {
        qDebug() << "kob::shell::site_pw_keyring::run skipped [time_out].";
        answer = Answer::TimedOut;
        loop.quit();
    });
    job->start();
    if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    return answer;
}

// Notes how the keyring answered; the first failure tells the user, once.
void noteAnswer(Answer answer) {
    std::function<void(const QString&)> notifier;
    {
        QMutexLocker lock(&state().mutex);
        state().lastFailed = answer == Answer::Failed || answer == Answer::TimedOut;
        if (answer == Answer::TimedOut) state().gaveUp = true;
        if (!state().lastFailed || state().told) return;
        state().told = true;
        notifier = state().notifier;
    }
    qWarning().noquote() << "kob::shell::site_pw_keyring no keyring: site passwords are kept until the client ends.";
    if (notifier) notifier(VeskSitePasswordKeyring::unavailableText());
}

bool gaveUp() {
    QMutexLocker lock(&state().mutex);
    if (state().gaveUp) state().lastFailed = true;
    return state().gaveUp;
}

void keepInSession(const QString& siteId, const QString& password) {
    QMutexLocker lock(&state().mutex);
    if (password.isEmpty()) {
        state().session.remove(siteId);
    } else {
        state().session.insert(siteId, password);
    }
}

QString fromSession(const QString& siteId) {
    QMutexLocker lock(&state().mutex);
    return state().session.value(siteId);
}

}  // namespace

QString VeskSitePasswordKeyring::serviceName() {
    return QStringLiteral("Morvex Selune dialog");
}

QString VeskSitePasswordKeyring::unavailableText() {
    return QCoreApplication::translate("VeskSitePasswordKeyring",
                                       "No system keyring is available. Site passwords are kept only until "
                                       "Morvex Selune dialog ends, and are not saved.");
}

bool VeskSitePasswordKeyring::isAvailable() {
    QMutexLocker lock(&state().mutex);
    return !state().lastFailed;
}

void VeskSitePasswordKeyring::setUnavailableNotifier(std::function<void(const QString&)> notifier) {
    QMutexLocker lock(&state().mutex);
    state().notifier = std::move(notifier);
}

QString VeskSitePasswordKeyring::password(const QString& siteId) {
    if (siteId.isEmpty()) return QString();
    if (!gaveUp()) {
        auto* job = new QKeychain::ReadPasswordJob(serviceName());
        job->setKey(siteId);
        QString text;
        const Answer answer = run(job, &text);
        noteAnswer(answer);
        if (answer == Answer::Done) return text;
    }
    // Not in the keyring: perhaps kept while it did not answer.
    return fromSession(siteId);
}

bool VeskSitePasswordKeyring::setPassword(const QString& siteId, const QString& password) {
    if (siteId.isEmpty()) return false;
    if (password.isEmpty()) {
        removePassword(siteId);
        return isAvailable();
    }
    if (!gaveUp()) {
        auto* job = new QKeychain::WritePasswordJob(serviceName());
        job->setKey(siteId);
        job->setTextData(password);
        const Answer answer = run(job);
        noteAnswer(answer);
        if (answer == Answer::Done) {
            keepInSession(siteId, QString());
            return true;
        }
    }
    keepInSession(siteId, password);
    return false;
}

void VeskSitePasswordKeyring::removePassword(const QString& siteId) {
    if (siteId.isEmpty()) return;
    keepInSession(siteId, QString());
    if (gaveUp()) return;
    auto* job = new QKeychain::DeletePasswordJob(serviceName());
    job->setKey(siteId);
    noteAnswer(run(job));
}
