#include "client/sites-and-keys/keys/VeskPrivateKeyTasks.h"

#include <openssl/crypto.h>

#include <QPromise>
#include <QRunnable>
#include <QThreadPool>
#include <cstring>
#include <functional>
#include <utility>

namespace {

// The derivations have a pool of their own, so that they never wait behind
// (or hold up) other users of the global pool.
QThreadPool& keyPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(2);
        p->setExpiryTimeout(10000);
        return p;
    }();
    return *pool;
}

QFuture<VeskPrivateKeyPointer> run(std::function<VeskPrivateKey*()> work) {
    auto promise = std::make_shared<QPromise<VeskPrivateKeyPointer>>();
    QFuture<VeskPrivateKeyPointer> future = promise->future();
    promise->start();
    keyPool().start([promise, work = std::move(work)]() mutable {
        promise->addResult(VeskPrivateKeyPointer(work()));
        promise->finish();
    });
    return future;
}

}  // namespace

QFuture<VeskPrivateKeyPointer> VeskPrivateKeyTasks::load(const QByteArray& text, const QByteArray& passphrase) {
    auto secret = std::make_shared<VeskSecretBytes>(size_t(passphrase.size()) + 1);
    if (secret->size() == size_t(passphrase.size()) + 1 && !passphrase.isEmpty()) {
        std::memcpy(secret->data(), passphrase.constData(), size_t(passphrase.size()));
    }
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
