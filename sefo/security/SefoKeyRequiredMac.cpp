#include "sefo/security/SefoKeyRequiredMac.h"

namespace sefo::security::_hash {

SefoKeyRequiredMac::SefoKeyRequiredMac(CryptoPP::MessageAuthenticationCode* inner) : _inner(inner) {}

void SefoKeyRequiredMac::_requireKey() const {
    if (!_keyed) {
        throw CryptoPP::Exception(CryptoPP::Exception::OTHER_ERROR, _inner->AlgorithmName() + ": the key is not set");
    }
}

void SefoKeyRequiredMac::UncheckedSetKey(const CryptoPP::byte* key, unsigned int length,
                                         const CryptoPP::NameValuePairs& params) {
    // A refused key may leave the library object half set up.
    _keyed = false;
    _inner->SetKey(key, length, params);
    _keyed = true;
}

void SefoKeyRequiredMac::Update(const CryptoPP::byte* input, size_t length) {
    _requireKey();
    _inner->Update(input, length);
}

void SefoKeyRequiredMac::TruncatedFinal(CryptoPP::byte* digest, size_t digestSize) {
    _requireKey();
    _inner->TruncatedFinal(digest, digestSize);
}

void SefoKeyRequiredMac::Restart() {
    if (_keyed) {
        _inner->Restart();
    }
}

}  // namespace sefo::security::_hash
