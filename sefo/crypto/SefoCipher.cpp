/*
 * Builds a cipher from a transformation string and passes its operations on to the one filter it
 * owns. createInstance splits the string, has the factory make the filter and hands it to a new
 * SefoCipher, whose destructor deletes it. The forwarding calls go through _checkFilter, so the
 * state of a message, its key and its buffering live in the filter and not here. Hardware queries
 * need no cipher object.
 */
#include "sefo/crypto/SefoCipher.h"

#include <cstring>
#include <memory>
#include <new>

#include "sefo/crypto/SefoStreamTransformationFilter.h"
#include "sefo/crypto/SefoStreamTransformationFilterFactory.h"
#include "sefo/crypto/SefoStreamTransformationHardwareAvailability.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/string.h"

namespace sefo::crypto {

namespace {
constexpr const char* kClazz = "sefo::crypto::SefoCipher";
// Counts the terminator: the longest string that is split has 255 characters, which leaves the
// last byte of the buffer zero.
constexpr size_t kMaxTransformation = 256;
}  // namespace

// "AES/CBC/PKCS5Padding" gives the factory three parts; "AES" alone leaves the second and third
// empty. A string of 256 characters or more is not split at all, so the factory receives three
// empty parts and decides on those.
SefoCipher* SefoCipher::createInstance(const std::string& transformation) {
    std::string parts[3];
    if (transformation.size() < kMaxTransformation) {
        // Split at "/" like strtok_r: runs of separators count as one and no
        // part is empty; parts after the third are ignored.
        char buffer[kMaxTransformation] = {};
        // The tokenizer writes into the text it splits, so it works on a copy. A zero byte inside
        // the string ends the splitting there.
        std::memcpy(buffer, transformation.data(), transformation.size());
        char* context = nullptr;
        int index = 0;
        for (char* token = sefo::_rt::tcstok_s(buffer, "/", &context); token != nullptr && index < 3;
             token = sefo::_rt::tcstok_s(nullptr, "/", &context)) {
            parts[index++] = token;
        }
    }
    // Holds the filter until a cipher has taken it over, so a failed allocation below does not
    // leak it.
    std::unique_ptr<_filter::SefoStreamTransformationFilter> filter(
        _filter::SefoStreamTransformationFilterFactory::make(parts[0], parts[1], parts[2]));
    try {
        SefoCipher* cipher = new SefoCipher(filter.get());
        // Released only after the constructor has run; before that the filter would have no owner
        // if new threw.
        filter.release();
        return cipher;
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

void SefoCipher::queryHardwareAvailability(SefoCipherHardwareAvailability& availability) {
    std::unique_ptr<_filter::SefoStreamTransformationHardwareAvailability> record(
        _filter::SefoStreamTransformationHardwareAvailability::createInstance());
    // Copies the flags into the caller's object, so the record can be freed on return.
    availability.update(*record);
}

SefoCipher::SefoCipher(_filter::SefoStreamTransformationFilter* filter) noexcept : _filter(filter) {}

SefoCipher::~SefoCipher() {
    delete _filter;
    _filter = nullptr;
}

// A default-constructed cipher has no filter; its operations end here with an illegal-state
// exception instead of a null dereference.
_filter::SefoStreamTransformationFilter& SefoCipher::_checkFilter() const {
    if (_filter == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
    return *_filter;
}

const std::string& SefoCipher::getAlgorithm() const {
    return _checkFilter().getAlgorithm();
}

uint32_t SefoCipher::getBlockSize() {
    return _checkFilter().getBlockSize();
}

void SefoCipher::getIV(void* out, uint64_t outLength) {
    _checkFilter().getIV(out, outLength);
}

uint64_t SefoCipher::getOutputSize(uint64_t inLength) {
    return _checkFilter().getOutputSize(inLength);
}

bool SefoCipher::canAuthenticateMessage() const {
    return _checkFilter().canAuthenticateMessage();
}

void SefoCipher::init(int operationMode, const sefo::security::key::SefoKey& key, const void* iv, uint64_t ivLength) {
    _checkFilter().init(operationMode, key, iv, ivLength);
}

void SefoCipher::initWithAuth(int operationMode, const sefo::security::key::SefoKey& key, const void* iv,
                              uint64_t ivLength, const void* aad, uint64_t aadLength, const void* tag,
                              uint64_t tagLength) {
    _checkFilter().initWithAuth(operationMode, key, iv, ivLength, aad, aadLength, tag, tagLength);
}

uint64_t SefoCipher::update(const void* in, uint64_t inLength, void* out, uint64_t outLength) {
    return _checkFilter().update(in, inLength, out, outLength);
}

uint64_t SefoCipher::doFinal(const void* in, uint64_t inLength, void* out, uint64_t outLength) {
    return _checkFilter().doFinal(in, inLength, out, outLength);
}

}  // namespace sefo::crypto
