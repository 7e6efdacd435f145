#pragma once

#include <memory>
#include <string>

#include <cryptopp/cryptlib.h>

namespace sefo::security::_hash {

// Wraps a library MAC that must not be used before it is keyed (VMAC reads
// key tables that exist only after keying): every operation before a
// successful keying throws a library exception instead of touching them.
// Everything else is forwarded unchanged, error texts included.
class SefoKeyRequiredMac final : public CryptoPP::MessageAuthenticationCode {
public:
    explicit SefoKeyRequiredMac(CryptoPP::MessageAuthenticationCode* inner);
    ~SefoKeyRequiredMac() override = default;

    size_t MinKeyLength() const override { return _inner->MinKeyLength(); }
    size_t MaxKeyLength() const override { return _inner->MaxKeyLength(); }
    size_t DefaultKeyLength() const override { return _inner->DefaultKeyLength(); }
    size_t GetValidKeyLength(size_t keyLength) const override { return _inner->GetValidKeyLength(keyLength); }
    bool IsValidKeyLength(size_t keyLength) const override { return _inner->IsValidKeyLength(keyLength); }
    IV_Requirement IVRequirement() const override { return _inner->IVRequirement(); }
    unsigned int IVSize() const override { return _inner->IVSize(); }
    unsigned int MinIVLength() const override { return _inner->MinIVLength(); }
    unsigned int MaxIVLength() const override { return _inner->MaxIVLength(); }

    void Update(const CryptoPP::byte* input, size_t length) override;
    unsigned int DigestSize() const override { return _inner->DigestSize(); }
    unsigned int BlockSize() const override { return _inner->BlockSize(); }
    unsigned int OptimalBlockSize() const override { return _inner->OptimalBlockSize(); }
    void TruncatedFinal(CryptoPP::byte* digest, size_t digestSize) override;
    void Restart() override;
    std::string AlgorithmName() const override { return _inner->AlgorithmName(); }

protected:
    void UncheckedSetKey(const CryptoPP::byte* key, unsigned int length,
                         const CryptoPP::NameValuePairs& params) override;

private:
    void _requireKey() const;

    std::unique_ptr<CryptoPP::MessageAuthenticationCode> _inner;
    bool _keyed = false;
};

}  // namespace sefo::security::_hash
