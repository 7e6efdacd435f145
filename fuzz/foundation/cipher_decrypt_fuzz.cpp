// GCM and CBC/PKCS5 decryption of arbitrary input under a fixed key: every
// input either decrypts or fails with a foundation exception, never a crash
// or an over-read. The first byte picks the form and how the input is split
// over update and doFinal.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sefo/crypto/SefoCipher.h"
#include "sefo/rt/SefoException.h"
#include "sefo/security/base/SefoSecretKey.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const uint8_t kKey[32] = {0x42};
    static const uint8_t kIv[16] = {0x24};
    static const uint8_t kAad[13] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    const uint8_t selector = data[0];
    ++data;
    --size;
    const bool gcm = (selector & 1) != 0;
    const size_t split = size == 0 ? 0 : (selector >> 2) % (size + 1);
    try {
        std::unique_ptr<sefo::crypto::SefoCipher> cipher(
            sefo::crypto::SefoCipher::createInstance(gcm ? "AES/GCM/NoPadding" : "AES/CBC/PKCS5Padding"));
        const sefo::crypto::key::SefoSecretKey key(kKey, (selector & 2) ? 32 : 16, "AES");
        if (gcm && (selector & 0x80)) {
            cipher->initWithAuth(2, key, kIv, 16, kAad, sizeof(kAad), nullptr, 0);
        } else {
            cipher->init(2, key, kIv, 16);
        }
        std::vector<uint8_t> out(size + 32);
        uint64_t written = cipher->update(data, split, out.data(), (selector & 0x40) ? 3 : out.size());
        const uint64_t need = cipher->getOutputSize(size - split);
        if (need > out.size() - written) return 0;
        written += cipher->doFinal(data + split, size - split, out.data() + written, out.size() - written);
        if (written > size) __builtin_trap();  // decryption never grows the data
    } catch (const sefo::_rt::SefoException&) {}
    return 0;
}
