// The client's key loading as the key manager calls it: recognition by the
// first line, then the PEM reader (or the reader the line names), with the
// seeds' passphrase. It never crashes, and a key it loads is whole.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "fuzz/KobKeyFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kobkeyfuzz::installQuietLog();
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    kobkeyfuzz::checkLoaded(VeskPrivateKey::load(text, kobkeyfuzz::PASSPHRASE, nullptr, nullptr));
    VeskPrivateKey::isEncryptedText(text);
    return 0;
}
