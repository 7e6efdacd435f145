// The static vocabulary of the negotiation intercepter: configured names and
// their wire codes.
#include <utility>
#include <vector>

#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructCompressorExtensionBody.h"
#include "engine/protocol/bodies/handshake/ZyrpStructEncoding.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace _zyr::driver::_session {

using Compressor = _zyr::proto::msg::_struct::body::ZyrpStructCompressorExtensionBody;
using Encoding = _zyr::proto::msg::_struct::body::ZyrpStructEncoding;

const std::string VuriSessionNegotiationIntercepter::DIGM_NONE_ = "NONE";
const std::string VuriSessionNegotiationIntercepter::DIGM_MD5_ = "MD5";
const std::string VuriSessionNegotiationIntercepter::DIGM_SHA160_ = "SHA160";
const std::string VuriSessionNegotiationIntercepter::DIGM_SHA224_ = "SHA224";
const std::string VuriSessionNegotiationIntercepter::DIGM_SHA256_ = "SHA256";
const std::string VuriSessionNegotiationIntercepter::DIGM_SHA384_ = "SHA384";
const std::string VuriSessionNegotiationIntercepter::DIGM_SHA512_ = "SHA512";
const std::string VuriSessionNegotiationIntercepter::DIGM_MM32_ = "MM32";
const std::string VuriSessionNegotiationIntercepter::DIGM_MM128_ = "MM128";
const std::string VuriSessionNegotiationIntercepter::DIGM_XXH3_ = "XXH3";
const std::string VuriSessionNegotiationIntercepter::DIGM_XXH128_ = "XXH128";
const std::string VuriSessionNegotiationIntercepter::DIGM_XXH64_ = "XXH64";
const std::string VuriSessionNegotiationIntercepter::DIGM_XXH32_ = "XXH32";

const std::string VuriSessionNegotiationIntercepter::CRPTM_PLAIN_ = "PLAIN";
const std::string VuriSessionNegotiationIntercepter::CRPTM_AES128_CBC_ = "AES128/CBC";
const std::string VuriSessionNegotiationIntercepter::CRPTM_AES192_CBC_ = "AES192/CBC";
const std::string VuriSessionNegotiationIntercepter::CRPTM_AES256_CBC_ = "AES256/CBC";
const std::string VuriSessionNegotiationIntercepter::CRPTM_AES128_CBC_HMAC_ = "AES128/CBC/HMAC";
const std::string VuriSessionNegotiationIntercepter::CRPTM_AES192_CBC_HMAC_ = "AES192/CBC/HMAC";
const std::string VuriSessionNegotiationIntercepter::CRPTM_AES256_CBC_HMAC_ = "AES256/CBC/HMAC";
const std::string VuriSessionNegotiationIntercepter::CRPTM_AES128_CBC_VMAC_ = "AES128/CBC/VMAC";
const std::string VuriSessionNegotiationIntercepter::CRPTM_AES192_CBC_VMAC_ = "AES192/CBC/VMAC";
const std::string VuriSessionNegotiationIntercepter::CRPTM_AES256_CBC_VMAC_ = "AES256/CBC/VMAC";
const std::string VuriSessionNegotiationIntercepter::CRPTM_AES128_CBC_VMAC64_ = "AES128/CBC/VMAC64";
const std::string VuriSessionNegotiationIntercepter::CRPTM_AES192_CBC_VMAC64_ = "AES192/CBC/VMAC64";
const std::string VuriSessionNegotiationIntercepter::CRPTM_AES256_CBC_VMAC64_ = "AES256/CBC/VMAC64";
const std::string VuriSessionNegotiationIntercepter::CRPTM_AES128_CTR_HMAC_ = "AES128/CTR/HMAC";
const std::string VuriSessionNegotiationIntercepter::CRPTM_AES192_CTR_HMAC_ = "AES192/CTR/HMAC";
const std::string VuriSessionNegotiationIntercepter::CRPTM_AES256_CTR_HMAC_ = "AES256/CTR/HMAC";
const std::string VuriSessionNegotiationIntercepter::CRPTM_AES128_CTR_VMAC_ = "AES128/CTR/VMAC";
const std::string VuriSessionNegotiationIntercepter::CRPTM_AES192_CTR_VMAC_ = "AES192/CTR/VMAC";
const std::string VuriSessionNegotiationIntercepter::CRPTM_AES256_CTR_VMAC_ = "AES256/CTR/VMAC";
const std::string VuriSessionNegotiationIntercepter::CRPTM_AES128_CTR_VMAC64_ = "AES128/CTR/VMAC64";
const std::string VuriSessionNegotiationIntercepter::CRPTM_AES192_CTR_VMAC64_ = "AES192/CTR/VMAC64";
const std::string VuriSessionNegotiationIntercepter::CRPTM_AES256_CTR_VMAC64_ = "AES256/CTR/VMAC64";
const std::string VuriSessionNegotiationIntercepter::CRPTM_AES128_GCM_ = "AES128/GCM";
const std::string VuriSessionNegotiationIntercepter::CRPTM_AES192_GCM_ = "AES192/GCM";
const std::string VuriSessionNegotiationIntercepter::CRPTM_AES256_GCM_ = "AES256/GCM";

namespace {

constexpr const char* CLAZZ = "_zyr::driver::_session::VuriSessionNegotiationIntercepter";

template <class Code>
using Table = std::vector<std::pair<const std::string*, Code>>;

// Built on first use, after the names above (same unit, defined earlier).
const Table<uint16_t>& encodings() {
    static const Table<uint16_t> table = {
        {&VuriStringConverter::UTF8_, Encoding::UTF_8_},
        {&VuriStringConverter::UTF16_, Encoding::UTF_16LE_},
        {&VuriStringConverter::UTF32_, Encoding::UTF_32LE_},
        {&VuriStringConverter::US_ASCII_, Encoding::US_ASCII_},
    };
    return table;
}

const Table<uint8_t>& digests() {
    static const Table<uint8_t> table = {
        {&VuriSessionNegotiationIntercepter::DIGM_NONE_, 1},    {&VuriSessionNegotiationIntercepter::DIGM_MD5_, 4},
        {&VuriSessionNegotiationIntercepter::DIGM_SHA160_, 5},  {&VuriSessionNegotiationIntercepter::DIGM_SHA224_, 6},
        {&VuriSessionNegotiationIntercepter::DIGM_SHA256_, 7},  {&VuriSessionNegotiationIntercepter::DIGM_SHA384_, 8},
        {&VuriSessionNegotiationIntercepter::DIGM_SHA512_, 9},  {&VuriSessionNegotiationIntercepter::DIGM_MM32_, 16},
        {&VuriSessionNegotiationIntercepter::DIGM_MM128_, 17},  {&VuriSessionNegotiationIntercepter::DIGM_XXH3_, 18},
        {&VuriSessionNegotiationIntercepter::DIGM_XXH128_, 19}, {&VuriSessionNegotiationIntercepter::DIGM_XXH64_, 20},
        {&VuriSessionNegotiationIntercepter::DIGM_XXH32_, 21},
    };
    return table;
}

const Table<uint8_t>& ciphers() {
    static const Table<uint8_t> table = {
        {&VuriSessionNegotiationIntercepter::CRPTM_PLAIN_, 1},
        {&VuriSessionNegotiationIntercepter::CRPTM_AES128_CBC_, 2},
        {&VuriSessionNegotiationIntercepter::CRPTM_AES128_CBC_HMAC_, 2},
        {&VuriSessionNegotiationIntercepter::CRPTM_AES192_CBC_, 4},
        {&VuriSessionNegotiationIntercepter::CRPTM_AES192_CBC_HMAC_, 4},
        {&VuriSessionNegotiationIntercepter::CRPTM_AES256_CBC_, 8},
        {&VuriSessionNegotiationIntercepter::CRPTM_AES256_CBC_HMAC_, 8},
        {&VuriSessionNegotiationIntercepter::CRPTM_AES128_CBC_VMAC_, 25},
        {&VuriSessionNegotiationIntercepter::CRPTM_AES192_CBC_VMAC_, 26},
        {&VuriSessionNegotiationIntercepter::CRPTM_AES256_CBC_VMAC_, 27},
        {&VuriSessionNegotiationIntercepter::CRPTM_AES128_CBC_VMAC64_, 29},
        {&VuriSessionNegotiationIntercepter::CRPTM_AES192_CBC_VMAC64_, 30},
        {&VuriSessionNegotiationIntercepter::CRPTM_AES256_CBC_VMAC64_, 31},
        {&VuriSessionNegotiationIntercepter::CRPTM_AES128_CTR_HMAC_, 37},
        {&VuriSessionNegotiationIntercepter::CRPTM_AES192_CTR_HMAC_, 38},
        {&VuriSessionNegotiationIntercepter::CRPTM_AES256_CTR_HMAC_, 39},
        {&VuriSessionNegotiationIntercepter::CRPTM_AES128_CTR_VMAC_, 41},
        {&VuriSessionNegotiationIntercepter::CRPTM_AES192_CTR_VMAC_, 42},
        {&VuriSessionNegotiationIntercepter::CRPTM_AES256_CTR_VMAC_, 43},
        {&VuriSessionNegotiationIntercepter::CRPTM_AES128_CTR_VMAC64_, 45},
        {&VuriSessionNegotiationIntercepter::CRPTM_AES192_CTR_VMAC64_, 46},
        {&VuriSessionNegotiationIntercepter::CRPTM_AES256_CTR_VMAC64_, 47},
        {&VuriSessionNegotiationIntercepter::CRPTM_AES128_GCM_, 49},
        {&VuriSessionNegotiationIntercepter::CRPTM_AES192_GCM_, 50},
        {&VuriSessionNegotiationIntercepter::CRPTM_AES256_GCM_, 51},
    };
    return table;
}

template <class Code>
Code codeOf(const Table<Code>& table, const std::string& name, const char* failure) {
    for (const auto& [text, code] : table) {
        if (*text == name) return code;
    }
    throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, failure);
}

template <class Code>
const std::string& nameOf(const Table<Code>& table, Code code, const char* failure) {
    for (const auto& [text, value] : table) {
        if (value == code) return *text;
    }
    throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, failure);
}

constexpr int16_t LEVEL_DEFAULT = -1;
constexpr int16_t LEVEL_MAX = 9;

}  // namespace

uint16_t VuriSessionNegotiationIntercepter::toCodePageOnTransport(const std::string& name) {
    return codeOf(encodings(), name, "The given encoding is not supported.");
}

const std::string& VuriSessionNegotiationIntercepter::toCodePageOnPresentation(uint16_t code) {
    return nameOf(encodings(), code, "The given encoding is not supported.");
}

uint8_t VuriSessionNegotiationIntercepter::toMessageDigestAlgorithmOnTransport(const std::string& name) {
    return codeOf(digests(), name, "The given digest method is not supported.");
}

const std::string& VuriSessionNegotiationIntercepter::toMessageDigestAlgorithmOnPresentation(uint8_t id) {
    return nameOf(digests(), id, "The given digest method on transport is not supported.");
}

uint8_t VuriSessionNegotiationIntercepter::toDeflateAlgorithmOnTransport() {
    return Compressor::FLAG_ALG_DEFLATE_;
}

bool VuriSessionNegotiationIntercepter::isDeflateAlgorithmOnPresentation(uint8_t algorithm) {
    return algorithm == Compressor::FLAG_ALG_DEFLATE_;
}

uint16_t VuriSessionNegotiationIntercepter::toDeflateLevelOnTransport(int16_t level) {
    if (level == LEVEL_DEFAULT) return Compressor::FLAG_LEVEL_DEF_;
    if (level < 0 || level > LEVEL_MAX) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__,
                                                      "The given deflate level on presentation is not supported.");
    }
    return static_cast<uint16_t>(0x0002u << level);
}

int16_t VuriSessionNegotiationIntercepter::toDeflateLevelOnPresentation(uint16_t flag) {
    if (flag == Compressor::FLAG_LEVEL_DEF_) return LEVEL_DEFAULT;
    for (int16_t level = 0; level <= LEVEL_MAX; ++level) {
        if (flag == static_cast<uint16_t>(0x0002u << level)) return level;
    }
    throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__,
                                                  "The given deflate level on transport is not supported.");
}

uint8_t VuriSessionNegotiationIntercepter::toCipherTransformationOnTransport(const std::string& name) {
    return codeOf(ciphers(), name, "The given crypt method is not supported.");
}

}  // namespace _zyr::driver::_session
