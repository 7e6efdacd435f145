#include "client/engine-client/KobZyrSessionConfiguration.h"

#include <string.h>

namespace fs {

KobZyrSessionConfiguration::KobZyrSessionConfiguration() = default;

KobZyrSessionConfiguration::~KobZyrSessionConfiguration() { explicit_bzero(_password.data(), _password.size()); }

void KobZyrSessionConfiguration::setPassword(const std::string& password) {
    explicit_bzero(_password.data(), _password.size());
    _password = password;
}

void KobZyrSessionConfiguration::loadEncryptionCipher(const std::string& cipher) {
    if (encryptionCipher.empty()) encryptionCipher = cipher;
}

void KobZyrSessionConfiguration::loadServerKeyInfo(const std::string& fingerprint, const std::string& algorithm) {
    serverKeyFingerPrint = fingerprint;
    serverKeyAlgorithm = algorithm;
}

}  // namespace fs
