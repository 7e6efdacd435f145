#include "client/shell/VeskSitePasswordKeyring.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QtDebug>
#include <deque>
#include <memory>
#include <qt6keychain/keychain.h>

namespace {

enum class Answer { Done, NotFound, Failed, TimedOut, Skipped };

struct Known {
    QString password;
    // The number of the call that gave it: an answer to an earlier read
    // does not replace what a later call gave.
    quint64 call = 0;
};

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
    QHash<QString, Known> known;
    quint64 calls = 0;
};

State& state() {
    static State s;
    return s;
}

// One call to the keyring. make is null for a mark that only tells when
// the calls before it have been answered.
struct Call {
    std::function<QKeychain::Job*()> make;
    std::function<void(Answer, const QString& text)> done;
};

// Lives in the keyring's thread and runs its calls there, one at a time.
class Runner : public QObject {
public:
    void add(Call call) {
        calls_.push_back(std::move(call));
        next();
    }

private:
    void next() {
        while (!running_ && !calls_.empty()) {
            Call call = std::move(calls_.front());
            calls_.pop_front();
            if (!call.make) {
                call.done(Answer::Done, QString());
                continue;
            }
            {
                QMutexLocker lock(&state().mutex);
                if (state().gaveUp) {
                    state().lastFailed = true;
                    lock.unlock();
                    call.done(Answer::Skipped, QString());
                    continue;
                }
            }
            start(std::move(call));
        }
    }

    // A job that has not answered in time is left to finish (and delete
    // itself) on its own; its answer then goes nowhere.
    void start(Call call) {
        running_ = true;
        const quint64 number = ++started_;
        auto finish = [this, number, done = std::move(call.done)](Answer answer, const QString& text) {
            if (number != started_ || !running_) return;
            running_ = false;
            done(answer, text);
            next();
        };
        QKeychain::Job* job = call.make();
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        connect(job, &QKeychain::Job::finished, this, [finish](QKeychain::Job* answered) {
            QString text;
            Answer answer = Answer::Failed;
            if (answered->error() == QKeychain::NoError) {
                answer = Answer::Done;
                if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(answered)) text = read->textData();
            } else if (answered->error() == QKeychain::EntryNotFound) {
                answer = Answer::NotFound;
            } else {
                qDebug().noquote() << "kob::shell::site_pw_keyring::run failed [" << answered->error() << "]"
                                   << answered->errorString();
            }
            finish(answer, text);
        });
        QTimer::singleShot(VeskSitePasswordKeyring::kAnswerTimeoutMs, this, [finish, job = QPointer(job)] {
            if (job) job->disconnect(job, &QKeychain::Job::finished, nullptr, nullptr);
            qDebug() << "kob::shell::site_pw_keyring::run skipped [time_out].";
            finish(Answer::TimedOut, QString());
        });
        job->start();
    }

    std::deque<Call> calls_;
    bool running_ = false;
    quint64 started_ = 0;
};

// The keyring's thread is made at the first call. The application's end
// waits a little for the calls still open (a password just saved), then
// stops it.
Runner* runner() {
    static Runner* made = [] {
        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("keyring"));
        auto* r = new Runner;
        r->moveToThread(thread);
        thread->start();
        qAddPostRoutine([] {
            VeskSitePasswordKeyring::waitForAnswers(10000);
            QThread* t = runner()->thread();
            t->quit();
            t->wait();
        });
        return r;
    }();
    return made;
}

void queue(Call call) {
    Runner* r = runner();
    QMetaObject::invokeMethod(
        r, [r, call = std::move(call)]() mutable { r->add(std::move(call)); }, Qt::QueuedConnection);
}

// Carries an answer back to the thread of the caller's context, and to the
// caller only while the context lives.
template <typename Value>
std::function<void(Value)> replyTo(QObject* context, std::function<void(Value)> answer) {
    if (context == nullptr || !answer) return {};
    auto* relay = new QObject;
    relay->moveToThread(context->thread());
    return [relay, guard = QPointer<QObject>(context), answer = std::move(answer)](Value value) {
        QMetaObject::invokeMethod(
            relay,
            [relay, guard, answer, value] {
                if (guard) answer(value);
                relay->deleteLater();
            },
            Qt::QueuedConnection);
    };
}

// Notes how the keyring answered; the first failure tells the user, once,
// in the application's thread.
void noteAnswer(Answer answer) {
    std::function<void(const QString&)> notifier;
    {
        QMutexLocker lock(&state().mutex);
        state().lastFailed = answer != Answer::Done && answer != Answer::NotFound;
        if (answer == Answer::TimedOut) state().gaveUp = true;
        if (!state().lastFailed || state().told) return;
        state().told = true;
        notifier = state().notifier;
    }
    qWarning().noquote() << "kob::shell::site_pw_keyring no keyring: site passwords are kept until the client ends.";
    QCoreApplication* app = QCoreApplication::instance();
    if (notifier && app) {
        QMetaObject::invokeMethod(
            app, [notifier] { notifier(VeskSitePasswordKeyring::unavailableText()); }, Qt::QueuedConnection);
    }
}

quint64 knowGiven(const QString& siteId, const QString& password) {
    QMutexLocker lock(&state().mutex);
    const quint64 call = ++state().calls;
    state().known.insert(siteId, Known{password, call});
    if (password.isEmpty()) state().session.remove(siteId);
    return call;
}

void keepInSession(const QString& siteId, const QString& password) {
    QMutexLocker lock(&state().mutex);
    if (password.isEmpty()) {
        state().session.remove(siteId);
    } else {
        state().session.insert(siteId, password);
    }
}

// The keyring's answer to a read, or else what this process kept.
QString takeRead(const QString& siteId, quint64 call, Answer answer, const QString& text) {
    QMutexLocker lock(&state().mutex);
    const bool answered = answer == Answer::Done || answer == Answer::NotFound;
    const QString password = answer == Answer::Done ? text : state().session.value(siteId);
    const auto known = state().known.constFind(siteId);
    if (answered && (known == state().known.constEnd() || known->call < call)) {
        state().known.insert(siteId, Known{password, call});
    }
    return password;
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

std::optional<QString> VeskSitePasswordKeyring::known(const QString& siteId) {
    QMutexLocker lock(&state().mutex);
    const auto known = state().known.constFind(siteId);
    if (known == state().known.constEnd()) return std::nullopt;
    return known->password;
}

bool VeskSitePasswordKeyring::waitForAnswers(int timeoutMs) {
    auto answered = std::make_shared<QSemaphore>();
    queue(Call{{}, [answered](Answer, const QString&) { answered->release(); }});
    return answered->tryAcquire(1, timeoutMs);
}

void VeskSitePasswordKeyring::password(const QString& siteId, QObject* context,
                                       std::function<void(const QString&)> answer) {
    auto reply = replyTo(context, std::move(answer));
    if (siteId.isEmpty()) {
        if (reply) reply(QString());
        return;
    }
    quint64 call = 0;
    {
        QMutexLocker lock(&state().mutex);
        call = ++state().calls;
    }
    queue(Call{[siteId] {
                   auto* job = new QKeychain::ReadPasswordJob(serviceName());
                   job->setKey(siteId);
                   return job;
               },
               [siteId, call, reply](Answer answer, const QString& text) {
                   if (answer != Answer::Skipped) noteAnswer(answer);
                   const QString password = takeRead(siteId, call, answer, text);
                   if (reply) reply(password);
               }});
}

void VeskSitePasswordKeyring::setPassword(const QString& siteId, const QString& password, QObject* context,
                                          std::function<void(bool)> answer) {
    auto reply = replyTo(context, std::move(answer));
    if (siteId.isEmpty()) {
        if (reply) reply(false);
        return;
    }
    knowGiven(siteId, password);
    if (password.isEmpty()) {
        queue(Call{[siteId] {
                       auto* job = new QKeychain::DeletePasswordJob(serviceName());
                       job->setKey(siteId);
                       return job;
                   },
                   [reply](Answer answer, const QString&) {
                       if (answer != Answer::Skipped) noteAnswer(answer);
                       if (reply) reply(answer == Answer::Done || answer == Answer::NotFound);
                   }});
        return;
    }
    // Kept here until the keyring has it, so that this process knows it
    // whatever the keyring answers.
    keepInSession(siteId, password);
    queue(Call{[siteId, password] {
                   auto* job = new QKeychain::WritePasswordJob(serviceName());
                   job->setKey(siteId);
                   job->setTextData(password);
                   return job;
               },
               [siteId, password, reply](Answer answer, const QString&) {
                   if (answer != Answer::Skipped) noteAnswer(answer);
                   const bool inKeyring = answer == Answer::Done;
                   if (inKeyring) {
                       QMutexLocker lock(&state().mutex);
                       // Unless a later call gave it another meanwhile.
                       if (state().session.value(siteId) == password) state().session.remove(siteId);
                   }
                   if (reply) reply(inKeyring);
               }});
}

void VeskSitePasswordKeyring::removePassword(const QString& siteId) {
    setPassword(siteId, QString());
}
