#include "client/sites-and-keys/keys/VeskPrivateKeyTasks.h"

#include <openssl/crypto.h>

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QPromise>
#include <QRunnable>
#include <QThreadPool>
#include <atomic>
#include <cstring>
#include <functional>
#include <utility>

namespace {

QThreadPool* pool_ = nullptr;
// Set while stopAndWait waits: every derivation running stops.
std::atomic<bool> stopping_{false};
QMutex taskStartLock_;
std::function<void()> taskStart_;

void startTask() {
    std::function<void()> taskStart;
    {
        const QMutexLocker lock(&taskStartLock_);
        taskStart = taskStart_;
    }
    if (taskStart) taskStart();
}

// A task still running when the program ends (a window closed during a
// generation) would go on using OpenSSL while the process tears it down:
// the application's end stops its derivation and waits for it.
void waitForKeyTasks() {
    VeskPrivateKeyTasks::stopAndWait();
}

// The derivations have a pool of their own, so that they never wait behind
// (or hold up) other users of the global pool.
QThreadPool& keyPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(2);
        p->setExpiryTimeout(10000);
        pool_ = p;
        qAddPostRoutine(waitForKeyTasks);
        return p;
    }();
    return *pool;
}

template <typename T, typename Work>
QFuture<T> runOnPool(Work work) {
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    keyPool().start([promise, work = std::move(work)]() mutable {
        startTask();
        {
            // What the work holds (a key, a text, a passphrase's copy) goes
            // with it, here.
            Work job = std::move(work);
            const VeskPrivateKey::DerivationStop stop(
                [p = promise.get()] { return stopping_.load() || p->isCanceled(); });
            promise->addResult(T(job()));
        }
        // The thread's own OpenSSL state (its random generators, its error
        // queue) goes before anyone hears of the end. Left for the thread's
        // exit, it was freed after stopAndWait had returned (which waits
        // for the tasks, not for the threads' last steps), beside OpenSSL's
        // own clean-up at the process's exit: freed while that tore the
        // library down, or never, when the clean-up came first.
        OPENSSL_thread_stop();
        promise->finish();
    });
    return future;
}

QFuture<VeskPrivateKeyPointer> run(std::function<VeskPrivateKey*()> work) {
    return runOnPool<VeskPrivateKeyPointer>(std::move(work));
}

// A NUL-terminated copy of a passphrase, wiped when the last task using it
// has gone.
std::shared_ptr<VeskSecretBytes> secretCopy(const QByteArray& passphrase) {
    auto secret = std::make_shared<VeskSecretBytes>(size_t(passphrase.size()) + 1);
    if (secret->size() == size_t(passphrase.size()) + 1 && !passphrase.isEmpty()) {
        std::memcpy(secret->data(), passphrase.constData(), size_t(passphrase.size()));
    }
    return secret;
}

}  // namespace

QFuture<VeskPrivateKeyPointer> VeskPrivateKeyTasks::load(const QByteArray& text, const QByteArray& passphrase) {
    auto secret = secretCopy(passphrase);
    QByteArray copy = text;
    copy.detach();
    return run([copy, secret]() mutable {
        VeskPrivateKey* key = VeskPrivateKey::load(copy, secret->empty() ? "" : secret->chars(), nullptr, nullptr);
        secret->clear();
        if (!copy.isEmpty()) OPENSSL_cleanse(copy.data(), size_t(copy.size()));
        return key;
    });
}

QFuture<VeskPrivateKeyPointer> VeskPrivateKeyTasks::generate(int bits) {
    return run([bits] { return VeskPrivateKey::generate(bits); });
}

QFuture<QString> VeskPrivateKeyTasks::dump(const VeskPrivateKeyPointer& key, const QByteArray& passphrase) {
    auto secret = secretCopy(passphrase);
    const bool encrypt = !passphrase.isEmpty();
    return runOnPool<QString>([key, secret, encrypt]() mutable {
        QString text = key ? key->dump(encrypt ? secret->chars() : nullptr) : QString();
        secret->clear();
        return text;
    });
}

void VeskPrivateKeyTasks::stopAndWait() {
    if (pool_ == nullptr) return;
    stopping_ = true;
    pool_->waitForDone();
    stopping_ = false;
}

void VeskPrivateKeyTasks::setTaskStart(std::function<void()> taskStart) {
    const QMutexLocker lock(&taskStartLock_);
    taskStart_ = std::move(taskStart);
}
