// The client's OpenSSH private-key reader, with the seeds' passphrase and
// with none: it never crashes, and a key it loads is whole.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "client/sites-and-keys/keys/VeskOpenSSHPrivateKey.h"
#include "fuzz/KobKeyFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kobkeyfuzz::installQuietLog();
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    kobkeyfuzz::checkLoaded(VeskOpenSSHPrivateKey::load(text, kobkeyfuzz::PASSPHRASE, nullptr, nullptr));
    kobkeyfuzz::checkLoaded(VeskOpenSSHPrivateKey::load(text, nullptr, nullptr, nullptr));
    VeskOpenSSHPrivateKey::isReadableEncrypted(text);
    return 0;
}
