#pragma once
// Loading and generating keys off the calling thread: a key derivation
// (bcrypt rounds, Argon2 memory and passes from the file) or an RSA
// generation may take seconds, and a window waits for the future's result
// through a QFutureWatcher while its event loop runs on. Cancelling a
// load's future stops its derivation: the load then fails.
#include <QByteArray>
#include <QFuture>
#include <QString>
#include <functional>
#include <memory>

#include "client/sites-and-keys/keys/VeskPrivateKey.h"

using VeskPrivateKeyPointer = std::shared_ptr<VeskPrivateKey>;

struct VeskPrivateKeyTasks {
    // VeskPrivateKey::load of text with the passphrase (empty: none) on a
    // worker thread; the passphrase copy is wiped there once used. The
    // result is null when the key does not load.
    static QFuture<VeskPrivateKeyPointer> load(const QByteArray& text, const QByteArray& passphrase);
    // VeskPrivateKey::generate on a worker thread.
    static QFuture<VeskPrivateKeyPointer> generate(int bits);
    // key->dump with the passphrase (empty: none; encrypted PKCS#8 runs
    // PBKDF2) on a worker thread; the caller leaves the key alone until
    // the result is there. Empty when the key cannot be written.
    static QFuture<QString> dump(const VeskPrivateKeyPointer& key, const QByteArray& passphrase);
    // Stops every derivation running (its load fails) and waits until no
    // task is left; the application's end does so.
    static void stopAndWait();
    // Runs on the worker thread at the start of every task from now on
    // (empty: nothing), so that a test can hold the work there and watch
    // what the caller does meanwhile.
    static void setTaskStart(std::function<void()> taskStart);
};
