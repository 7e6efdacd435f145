#pragma once

#include <cstdint>
#include <string>

#include "sefo/crypto/SefoCipherHardwareAvailability.h"

namespace sefo::security::key {
class SefoKey;
}
namespace sefo::crypto::_filter {
class SefoStreamTransformationFilter;
}

namespace sefo::crypto {

// The single entry point for encryption and decryption: a transformation
// string "algorithm/mode/padding" picks a stream transformation filter,
// to which every operation is forwarded.
class SefoCipher {
public:
    static constexpr int ENCRYPT_MODE = 1;
    static constexpr int DECRYPT_MODE = 2;

    // A new cipher owned by the caller; a refused string throws
    // SefoNoSuchAlgorithmException or SefoNoSuchPaddingException.
    static SefoCipher* createInstance(const std::string& transformation);
    static void queryHardwareAvailability(SefoCipherHardwareAvailability& availability);

    SefoCipher() noexcept = default;
    // Takes ownership of the filter.
    explicit SefoCipher(_filter::SefoStreamTransformationFilter* filter) noexcept;
    virtual ~SefoCipher();

    SefoCipher(const SefoCipher&) = delete;
    SefoCipher& operator=(const SefoCipher&) = delete;

    const std::string& getAlgorithm() const;
    uint32_t getBlockSize();
    void getIV(void* out, uint64_t outLength);
    uint64_t getOutputSize(uint64_t inLength);
    bool canAuthenticateMessage() const;
    void init(int operationMode, const sefo::security::key::SefoKey& key, const void* iv, uint64_t ivLength);
    virtual void initWithAuth(int operationMode, const sefo::security::key::SefoKey& key, const void* iv,
                              uint64_t ivLength, const void* aad, uint64_t aadLength, const void* tag,
                              uint64_t tagLength);
    uint64_t update(const void* in, uint64_t inLength, void* out, uint64_t outLength);
    uint64_t doFinal(const void* in, uint64_t inLength, void* out, uint64_t outLength);

private:
    _filter::SefoStreamTransformationFilter& _checkFilter() const;

    _filter::SefoStreamTransformationFilter* _filter = nullptr;
};

}  // namespace sefo::crypto
