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
    bool unavailable = false;
    bool told = false;
    std::function<void(const QString&)> notifier;
    // The passwords of this process while no keyring answers.
    QHash<QString, QString> session;
};

State& state() {
    static State s;
    return s;
}

enum class Answer { Done, NotFound, Failed };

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
        loop.quit();
    });
    job->start();
    if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    return answer;
}

// Marks the keyring missing and tells the user, once.
void becameUnavailable() {
    std::function<void(const QString&)> notifier;
    {
        QMutexLocker lock(&state().mutex);
        state().unavailable = true;
        if (state().told) return;
        state().told = true;
        notifier = state().notifier;
    }
    qWarning().noquote() << "kob::shell::site_pw_keyring no keyring: site passwords are kept until the client ends.";
    if (notifier) notifier(VeskSitePasswordKeyring::unavailableText());
}

bool useSession() {
    QMutexLocker lock(&state().mutex);
    return state().unavailable;
}

void keepInSession(const QString& siteId, const QString& password) {
    QMutexLocker lock(&state().mutex);
    if (password.isEmpty()) {
        state().session.remove(siteId);
    } else {
        state().session.insert(siteId, password);
    }
}

}  // namespace

QString VeskSitePasswordKeyring::serviceName() { return QStringLiteral("Morvex Selune dialog"); }

QString VeskSitePasswordKeyring::unavailableText() {
    return QCoreApplication::translate("VeskSitePasswordKeyring",
                                       "No system keyring is available. Site passwords are kept only until "
                                       "Morvex Selune dialog ends, and are not saved.");
}

bool VeskSitePasswordKeyring::isAvailable() { return !useSession(); }

void VeskSitePasswordKeyring::setUnavailableNotifier(std::function<void(const QString&)> notifier) {
    QMutexLocker lock(&state().mutex);
    state().notifier = std::move(notifier);
}

QString VeskSitePasswordKeyring::password(const QString& siteId) {
    if (siteId.isEmpty()) return QString();
    if (!useSession()) {
        auto* job = new QKeychain::ReadPasswordJob(serviceName());
        job->setKey(siteId);
        QString text;
        switch (run(job, &text)) {
            case Answer::Done:
                return text;
            case Answer::NotFound:
                return QString();
            case Answer::Failed:
                becameUnavailable();
                break;
        }
    }
    QMutexLocker lock(&state().mutex);
    return state().session.value(siteId);
}

bool VeskSitePasswordKeyring::setPassword(const QString& siteId, const QString& password) {
    if (siteId.isEmpty()) return false;
    if (password.isEmpty()) {
        removePassword(siteId);
        return !useSession();
    }
    if (!useSession()) {
        auto* job = new QKeychain::WritePasswordJob(serviceName());
        job->setKey(siteId);
        job->setTextData(password);
        if (run(job) == Answer::Done) return true;
        becameUnavailable();
    }
    keepInSession(siteId, password);
    return false;
}

void VeskSitePasswordKeyring::removePassword(const QString& siteId) {
    if (siteId.isEmpty()) return;
    keepInSession(siteId, QString());
    if (useSession()) return;
    auto* job = new QKeychain::DeletePasswordJob(serviceName());
    job->setKey(siteId);
    if (run(job) == Answer::Failed) becameUnavailable();
}
