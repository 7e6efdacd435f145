#pragma once
// What the client's key-reader fuzz targets share: a quiet Qt log, and the
// contract every key that loads keeps.
#include <QString>
#include <QtGlobal>
#include <cstdlib>
#include <memory>

#include "client/sites-and-keys/keys/VeskPrivateKey.h"
#include "client/sites-and-keys/keys/VeskPublicKey.h"

namespace kobkeyfuzz {

inline void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

inline void installQuietLog() {
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
}

// The passphrase of the encrypted seeds.
inline constexpr const char PASSPHRASE[] = "fuzzing";

// A loaded key has a kind, a strength and a public line.
inline void checkLoaded(VeskPrivateKey* loaded) {
    std::unique_ptr<VeskPrivateKey> key(loaded);
    if (!key) return;
    if (key->strengthBits() <= 0 || key->algorithmName().isEmpty()) abort();
    std::unique_ptr<VeskPublicKey> pub(key->publicKey());
    if (!pub || pub->dumpAsRFC4253("c").isEmpty()) abort();
}

}  // namespace kobkeyfuzz
