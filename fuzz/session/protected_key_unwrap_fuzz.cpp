// Unwraps outside bytes as the key-exchange response's protected keys with a
// fixed RSA key: [2 bytes length, big-endian][protected master key][64 bytes
// SHA-512 of the master key][protected data key][64 bytes SHA-512 of the
// data key]. Malformed, truncated or wrong keys must end in an engine
// exception, never a crash, a hang or an over-read.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/protocol/security/ZyrpProtectedKeyManager.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyFile.h"
#include "sefo/rt/SefoException.h"
#include "sefo/security/base/SefoPrivateKey.h"

namespace {

// fuzz/make-corpus.py derives this key from the label "protected key fuzz"
// and wraps the seeds' keys for its public half.
const char* const FUZZ_KEY =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQCfNBRrn4Q1ztCB\n"
    "p3VLbmxaKAND+fzkp+LITzjEKqma2Wt2On8Pa69KWUalmI6CGFCH0LdgMAxIm//I\n"
    "GryVUtXeQ8MoAWpHXS3qlRQD+JNcZmmjXTApyQAZB5HvmNz9qtYwJSoUGLPX1cm3\n"
    "sAu9gaCVyFoQq8R7LKmhxyzIcNgMZfI4W9irWYgXneNuKr3i4IneTRvXYJ9Lq8Px\n"
    "Tb6hiSu70HOkZ1h8BcMX+rPGgDNbrMk0Nb5dOjYhZi6Ldu/W/EvQ2JjQzxiNQ2j7\n"
    "2NjmEmtWx2zcKwp4QZZqOGFsfpOS2B+kkWnaJhYIZVKiGgCmjIaPkQ4++6TUcAFU\n"
    "XXtKzfqLAgMBAAECggEARTLX5WeyicjZLGHjQ+Q9SHq34KYaXDD1C+gTXoDEs7/p\n"
    "S7xlWgiOapyfbn7/AmEbL81yx2ZbEHxuE0Y7zhPxTejaPNtQnLBNsvcVehxjwPfq\n"
    "1s08kA0D890se55QABpvewHMZmvOT/Rm92aX08kySaiKLVDb2EYzfVQbjQwvfENs\n"
    "H5TY1KWWuUKfdtoJ9arr/NDljFLcDI6jDuQf99WG/NaX+tK/eWV2VaQ8TqaDhA+u\n"
    "rDSDcnZ9XolW+jLs82r8X+Fr01YhLPu62E4ATG4mE8BbWc5yjQ9SQ/dNggR8rZrq\n"
    "8iu3mHayTkXu2JZfF6wifUVSqkafQL9TI9ziW4o8UQKBgQDHV2GI40ya18p/R8QB\n"
    "yy2eJX2xk8BcVWmrxkuubYOIi0I6tjvbowiByUtDot5ss9DJmZGM2bDlwKQFZ7gH\n"
    "jW/5p+V0WtHImK8u4AJJa+OBJYtFiJ6HWr35J5P4A82px7+gC361XYXVYHn890hT\n"
    "G3DoeeDhCdL2vVxdCrN9/E47RQKBgQDMdCfxek9vbO2AI8yxRmedKTpfoXaYV6tx\n"
    "JGtGG1k+cY1n/agdbHkvvLKMRzHQ6d28PU+hTTz/vRCxPa7GS73Sjnw7FUFWnRe5\n"
    "c8/eagC8V5riIEDt63C/eINvRkV6WvYOSB0GKGqYEk2/sI9JKN7PlvmZky+aqovM\n"
    "FsMdYs3TjwKBgQCzbXW/b0kOv1noA0LskmO3S+u9oU6uTbtWAKEymiShDShKDKoI\n"
    "YtFPcU6rzLgEhD5UmEQo0fGmfCWnL9q4AZle0L96Yh0eQEC/IqcsS052esLHjdeT\n"
    "4hvJXtSTk2jVf5R+jJo6ybmjfLmQ90xEchjJSJsgNGWN7phqry0tI6OPOQKBgBFA\n"
    "c+ZiZbWHQXsgijMjN7cBNZXAMBumuiav5gViZWNpfX8a3katUoR+rao8j62LLlSl\n"
    "78QymkUSFQh/pfHBjmDn+P+bSYofc1MIvK+NzkYWNlGCWzg4N6lQZ/bJvS8X4c9O\n"
    "snREkMoIMVtNcKnBsxtdJ+6XhtrMLUOpYAlovultAoGAbZdgLYTpERe36xW2Bj8R\n"
    "YXspckAzKbnqA8n8McthnqJCmBHTioiCRdVt4bR8Br1OlewwYCEjrKhSd+rKR+qb\n"
    "qfd1L8BlXco3FSY/RGY1sfgQ6/VBekVXhb2Y9gBieqzz1KMOP6hXucwTG+BHCe+W\n"
    "6yb5qor58NXivwgE2K7XeoQ=\n"
    "-----END PRIVATE KEY-----\n";

const sefo::security::key::SefoPrivateKey& fuzzKey() {
    static const std::unique_ptr<sefo::security::key::SefoKey> key([] {
        std::unique_ptr<_zyr::security::ZyrsKeyFile> file(_zyr::security::ZyrsKeyFile::createInstance(FUZZ_KEY));
        return file->createNextKey();
    }());
    return dynamic_cast<const sefo::security::key::SefoPrivateKey&>(*key);
}

constexpr size_t DIGEST = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t masterLength = static_cast<size_t>(data[0]) << 8 | data[1];
    const uint8_t* at = data + 2;
    size_t left = size - 2;
    if (left < masterLength + DIGEST) return 0;
    const uint8_t* master = at;
    const uint8_t* masterDigest = at + masterLength;
    at += masterLength + DIGEST;
    left -= masterLength + DIGEST;
    std::unique_ptr<_zyr::proto::security::ZyrpProtectedKeyManager> manager(
        _zyr::proto::security::ZyrpProtectedKeyManager::createInstance());
    try {
        manager->notifyProtectedKeyBytes(master, masterLength, "SHA-512", masterDigest, DIGEST, fuzzKey());
    } catch (const sefo::_rt::SefoException&) {
        if (manager->isProtectedKeyLoaded()) __builtin_trap();
        return 0;
    }
    const size_t dataLength = left >= DIGEST ? left - DIGEST : 0;
    try {
        manager->notifyProtectedDataEncryptionKeyBytes(at, dataLength, "SHA-512", at + dataLength,
                                                       left >= DIGEST ? DIGEST : 0, 0);
        uint8_t key[512];
        if (manager->getDataEncryptionKeyBytes(key, sizeof key) == 0) __builtin_trap();
    } catch (const sefo::_rt::SefoException&) {
        if (manager->isProtectedKeyLoaded()) __builtin_trap();
    }
    return 0;
}
