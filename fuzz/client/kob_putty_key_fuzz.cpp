// The client's PuTTY key-file readers of both versions, with the seeds'
// passphrase: they never crash, and a key they load is whole.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "client/sites-and-keys/keys/VeskPuttyPrivateKey.h"
#include "fuzz/KobKeyFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kobkeyfuzz::installQuietLog();
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    kobkeyfuzz::checkLoaded(VeskPuttyVersion2PrivateKey::load(text, kobkeyfuzz::PASSPHRASE, nullptr, nullptr));
    kobkeyfuzz::checkLoaded(VeskPuttyVersion3PrivateKey::load(text, kobkeyfuzz::PASSPHRASE, nullptr, nullptr));
    return 0;
}
