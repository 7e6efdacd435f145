#include "sefo/security/_pki/credentials/SefoPKIRawCredential.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "sefo/_std/log.h"
#include "sefo/_std/portable.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/_pki/certificate-holders/SefoRawCertificate.h"
#include "sefo/security/_pki/private-keys/SefoRawECPrivateKey.h"
#include "sefo/security/_pki/private-keys/SefoRawOpenSSHPrivateKey.h"
#include "sefo/security/_pki/public-keys/SefoRawOpenSSHRFC4253PublicKey.h"
#include "sefo/security/_pki/private-keys/SefoRawPrivateKey.h"
#include "sefo/security/_pki/public-keys/SefoRawPublicKey.h"
#include "sefo/security/_pki/private-keys/SefoRawPuTTYVersion2PrivateKey.h"
#include "sefo/security/_pki/private-keys/SefoRawPuTTYVersion3PrivateKey.h"
#include "sefo/security/_pki/private-keys/SefoRawRSAPrivateKey.h"
#include "sefo/security/_pki/public-keys/SefoRawRSAPublicKey.h"
#include "sefo/security/_pki/public-keys/SefoRawSSH2PublicKey.h"
#include "sefo/security/_pki/certificate-holders/SefoRawTrustedCertificate.h"
#include "sefo/security/_pki/certificate-holders/SefoRawX509CRL.h"

namespace sefo::security::_pki {

namespace {

constexpr const char* CLAZZ = "sefo::security::_pki::SefoPKIRawCredential";

using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoInsufficientBufferException;
using sefo::_rt::SefoStdException;

bool asciiEqualsIgnoreCase(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<unsigned char>(x + 32);
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<unsigned char>(y + 32);
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

// Creates the reader the first line names, or null. The order of the tests
// decides where a line could match more than one of them.
SefoPKIRawCredential* createReaderFor(const std::string& line, const std::string& passphrase, int32_t loadMode) {
    using namespace sefo::security::_pki::key;
    using namespace sefo::security::_pki::cert;
    auto equals = [&line](const char* text) { return asciiEqualsIgnoreCase(line, text); };
    auto startsWith = [&line](const char* prefix) {
        const size_t n = std::strlen(prefix);
        return line.size() >= n && std::memcmp(line.data(), prefix, n) == 0;
    };
    if (equals(SefoRawPrivateKey::BEGIN_LINE)) {
        return SefoRawPrivateKey::createInstance();
    }
    if (equals(SefoRawPrivateKey::BEGIN_ENCRYPTED_LINE)) {
        return SefoRawPrivateKey::createInstance(true);
    }
    if (equals(SefoRawRSAPrivateKey::BEGIN_LINE)) {
        return SefoRawRSAPrivateKey::createInstance(passphrase, loadMode);
    }
    if (equals(SefoRawECPrivateKey::BEGIN_LINE)) {
        return SefoRawECPrivateKey::createInstance(passphrase, loadMode);
    }
    if (equals(SefoRawPublicKey::BEGIN_LINE)) {
        return SefoRawPublicKey::createInstance();
    }
    if (equals(SefoRawRSAPublicKey::BEGIN_LINE)) {
        return SefoRawRSAPublicKey::createInstance();
    }
    if (equals(SefoRawCertificate::BEGIN_LINE)) {
        return SefoRawCertificate::createInstance();
    }
    if (equals(SefoRawTrustedCertificate::BEGIN_LINE)) {
        return SefoRawTrustedCertificate::createInstance();
    }
    if (equals(SefoRawX509CRL::BEGIN_LINE)) {
        return SefoRawX509CRL::createInstance();
    }
    if (equals(SefoRawOpenSSHPrivateKey::BEGIN_LINE)) {
        return SefoRawOpenSSHPrivateKey::createInstance(passphrase, loadMode);
    }
    if (SefoRawOpenSSHRFC4253PublicKey::findKeyType(line) != nullptr) {
        return SefoRawOpenSSHRFC4253PublicKey::createInstance(loadMode);
    }
    if (startsWith(SefoRawPuTTYVersion2PrivateKey::HEADER_NAME)) {
        return SefoRawPuTTYVersion2PrivateKey::createInstance(passphrase, loadMode);
    }
    if (startsWith(SefoRawPuTTYVersion3PrivateKey::HEADER_NAME)) {
        return SefoRawPuTTYVersion3PrivateKey::createInstance(passphrase, loadMode);
    }
    if (equals(SefoRawSSH2PublicKey::BEGIN_LINE)) {
        return SefoRawSSH2PublicKey::createInstance(loadMode);
    }
    return nullptr;
}

// Cuts the next line off text: a line ends at CR, LF or CR LF, and the end of
// the text ends the last line. Answers false when nothing is left.
bool nextLine(std::string_view& text, bool& more, std::string& line) {
    if (!more) {
        return false;
    }
    const size_t end = text.find_first_of("\r\n");
    const size_t length = end == std::string_view::npos ? text.size() : end;
    // The lines may be key material: grow the buffer only after wiping it.
    if (length > line.capacity()) {
        OPENSSL_cleanse(line.data(), line.size());
        line.clear();
        line.shrink_to_fit();
        line.reserve(length);
    }
    line.assign(text.data(), length);
    if (end == std::string_view::npos) {
        text = {};
        more = false;
        return true;
    }
    size_t skip = 1;
    if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
        skip = 2;
    }
    text.remove_prefix(end + skip);
    // A text ending in a line break has no further line behind it.
    more = !text.empty();
    return true;
}

}  // namespace

SefoPKIRawCredential* SefoPKIRawCredential::createByLoadLine(const std::string& line, bool& finished,
                                                             const std::string& passphrase, int32_t loadMode) {
    std::unique_ptr<SefoPKIRawCredential> reader(createReaderFor(line, passphrase, loadMode));
    if (!reader) {
        return nullptr;
    }
    reader->loadLine(line, finished);
    return reader.release();
}

SefoPKIRawCredential* SefoPKIRawCredential::createByTextEncoded(const std::string& text,
                                                                const std::string& expectedSignature,
                                                                const std::string& passphrase, int32_t loadMode) {
    // The text is read as a C string would be: it ends at its first zero byte.
    std::string_view rest(text.data(), ::strnlen(text.data(), text.size()));
    bool more = !rest.empty();
    std::string line;
    struct LineWiper {
        std::string& s;
        ~LineWiper() { _wipe(s); }
    } lineWiper{line};

    bool finished = false;
    std::unique_ptr<SefoPKIRawCredential> reader;
    if (nextLine(rest, more, line)) {
        reader.reset(createByLoadLine(line, finished, passphrase, loadMode));
    }
    if (!reader) {
        throw SefoIllegalArgumentException(CLAZZ, __LINE__, "The text opens no known key or certificate block.");
    }
    if (!expectedSignature.empty() && !reader->hasSignature(expectedSignature)) {
        throw SefoIllegalArgumentException(CLAZZ, __LINE__, "The block is not of the expected kind.");
    }
    while (!finished) {
        if (!nextLine(rest, more, line)) {
            throw SefoIllegalArgumentException(CLAZZ, __LINE__, "The text ends before the block is complete.");
        }
        reader->loadLine(line, finished);
    }
    return reader.release();
}

SefoPKIRawCredential::SefoPKIRawCredential(const char* signature, int32_t loadMode)
    : _signature(signature != nullptr ? signature : ""), _loadMode(loadMode) {}

SefoPKIRawCredential::SefoPKIRawCredential(const char* signature, const std::string& passphrase, int32_t loadMode)
    : _signature(signature != nullptr ? signature : ""), _passphrase(passphrase), _loadMode(loadMode) {}

SefoPKIRawCredential::~SefoPKIRawCredential() {
    _destruct();
}

void SefoPKIRawCredential::_destruct() noexcept {
    for (Slot* slot :
         {&_modulus, &_publicExponent, &_primeP, &_primeQ, &_privateExponent, &_inverseQModP, &_ecdsaPublicCurvePoint,
          &_ecdsaPrivateExponent, &_eddsaPublicExponent, &_eddsaPrivateExponent, &_rfc4253PublicKey}) {
        _releaseSlot(*slot);
    }
    _wipe(_passphrase);
    // The collected text of a private-key block is key material as well.
    _wipe(_textEncoded);
    _fixed = false;
    _loadMode = 0;
}

bool SefoPKIRawCredential::hasSignature(const std::string& signature) const noexcept {
    return _equalsIgnoreCase(_signature, signature);
}

void SefoPKIRawCredential::_loadLineIntoTextEncoded(const std::string& line) {
    const size_t n = ::strnlen(line.data(), line.size());
    if (n + 1 > MAX_TEXT_ENCODED - _textEncoded.size()) {
        throw SefoIllegalArgumentException(CLAZZ, __LINE__, "The block is too long.");
    }
    _appendWiping(_textEncoded, std::string_view(line.data(), n));
    _appendWiping(_textEncoded, "\n");
}

bool SefoPKIRawCredential::_takeLineUntil(const std::string& line, const char* endLine, bool& finished,
                                          const char* clazz, int refusalLine) {
    if (_fixed) {
        throw SefoIllegalStateException(clazz, refusalLine);
    }
    finished = false;
    _loadLineIntoTextEncoded(line);
    if (!_equalsIgnoreCase(line, endLine)) {
        return false;
    }
    finished = true;
    _fix();
    return true;
}

void SefoPKIRawCredential::_takeValue(const std::string& line, const char* name, std::string& value) const {
    if (name == nullptr) {
        throw SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    const std::string_view text(line.data(), ::strnlen(line.data(), line.size()));
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || !_equalsIgnoreCase(text.substr(0, colon), name)) {
        return;
    }
    std::string_view field = text.substr(colon + 1);
    field = field.substr(0, field.find(':'));
    const size_t first = field.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return;
    }
    const size_t last = field.find_last_not_of(" \t");
    value.assign(field.data() + first, last - first + 1);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "take_value %s %s", name, value.c_str());
}

void SefoPKIRawCredential::_appendWiping(std::string& target, std::string_view text) {
    if (target.size() + text.size() > target.capacity()) {
        std::string grown;
        grown.reserve(std::max(target.capacity() * 2, target.size() + text.size()));
        grown.append(target);
        _wipe(target);
        target.swap(grown);
    }
    target.append(text);
}

void SefoPKIRawCredential::_wipe(std::string& text) noexcept {
    if (!text.empty()) {
        OPENSSL_cleanse(text.data(), text.size());
    }
    text.clear();
}

bool SefoPKIRawCredential::_equalsIgnoreCase(std::string_view a, std::string_view b) noexcept {
    return asciiEqualsIgnoreCase(a, b);
}

bool SefoPKIRawCredential::_startsWith(const std::string& line, const char* prefix) noexcept {
    const size_t n = std::strlen(prefix);
    return line.size() >= n && std::memcmp(line.data(), prefix, n) == 0;
}

void SefoPKIRawCredential::_releaseBuffer(unsigned char*& buffer, uint64_t& length) noexcept {
    if (buffer != nullptr) {
        OPENSSL_cleanse(buffer, length);
        std::free(buffer);
    }
    buffer = nullptr;
    length = 0;
}

void SefoPKIRawCredential::_decodeBase64(const std::string& text, unsigned char** buffer, uint64_t& length,
                                         const char* clazz) {
    if (buffer == nullptr) {
        throw sefo::_rt::SefoNullPointerException(clazz, __LINE__);
    }
    if (text.empty()) {
        throw SefoIllegalStateException(clazz, __LINE__);
    }
    size_t run = 0;
    if (Sefo_base64_estimate_decode_input(text.data(), text.size(), 0, &run) != 0 || run == 0 || run > text.size()) {
        throw SefoStdException(clazz, __LINE__);
    }
    size_t size = 0;
    if (Sefo_base64_decode(text.data(), run, nullptr, &size, 0) != 1 || size == 0) {
        throw SefoStdException(clazz, __LINE__);
    }
    auto* out = static_cast<unsigned char*>(std::calloc(size, 1));
    if (out == nullptr) {
        throw SefoStdException(clazz, __LINE__, std::bad_alloc());
    }
    size_t written = size;
    if (Sefo_base64_decode(text.data(), run, out, &written, 0) != 0) {
        OPENSSL_cleanse(out, size);
        std::free(out);
        throw SefoStdException(clazz, __LINE__);
    }
    uint64_t oldLength = length;
    _releaseBuffer(*buffer, oldLength);
    *buffer = out;
    length = written;
}

// ---- parameter slots ----

void SefoPKIRawCredential::_releaseSlot(Slot& slot) noexcept {
    if (slot.bytes != nullptr) {
        OPENSSL_cleanse(slot.bytes, slot.length);
        std::free(slot.bytes);
    }
    slot = Slot{};
}

void SefoPKIRawCredential::_loadSlot(Slot& slot, const unsigned char* src, uint64_t length, const char* debugFormat) {
    if ((src == nullptr) != (length == 0)) {
        throw SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    unsigned char* copy = nullptr;
    if (src != nullptr) {
        copy = static_cast<unsigned char*>(std::malloc(length));
        if (copy == nullptr) {
            throw SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
        }
        std::memcpy(copy, src, length);
    }
    _releaseSlot(slot);
    slot.bytes = copy;
    slot.length = length;
    slot.loaded = true;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, debugFormat, static_cast<size_t>(length));
}

void SefoPKIRawCredential::_querySlot(const Slot& slot, unsigned char* dest, uint64_t& length) const {
    if (!slot.loaded) {
        throw SefoIllegalStateException(CLAZZ, __LINE__);
    }
    if (slot.bytes == nullptr || slot.length == 0 || dest == nullptr) {
        length = slot.bytes == nullptr ? 0 : slot.length;
        return;
    }
    if (length < slot.length) {
        throw SefoInsufficientBufferException(CLAZZ, __LINE__, slot.length);
    }
    std::memcpy(dest, slot.bytes, slot.length);
    length = slot.length;
}

#define SEFO_RAW_SLOT(Name, member, format)                                               \
    void SefoPKIRawCredential::query##Name(unsigned char* dest, uint64_t& length) const { \
        _querySlot(member, dest, length);                                                 \
    }                                                                                     \
    const unsigned char* SefoPKIRawCredential::get##Name##Ptr() const {                   \
        return member.bytes;                                                              \
    }                                                                                     \
    uint64_t SefoPKIRawCredential::get##Name##Length() const {                            \
        return member.length;                                                             \
    }                                                                                     \
    void SefoPKIRawCredential::_load##Name(const unsigned char* src, uint64_t length) {   \
        _loadSlot(member, src, length, format);                                           \
    }

SEFO_RAW_SLOT(Modulus, _modulus, "load_modulus loaded %zu.")
SEFO_RAW_SLOT(PublicExponent, _publicExponent, "load_public_exponent loaded %zu.")
SEFO_RAW_SLOT(PrimeNumberP, _primeP, "load_prime_number_p loaded %zu.")
SEFO_RAW_SLOT(PrimeNumberQ, _primeQ, "load_prime_number_q loaded %zu.")
SEFO_RAW_SLOT(PrivateExponent, _privateExponent, "load_private_exponent loaded %zu.")
SEFO_RAW_SLOT(InverseQModP, _inverseQModP, "load_inverse_q_mod_p loaded %zu.")
SEFO_RAW_SLOT(ECDSAPublicCurvePoint, _ecdsaPublicCurvePoint, "load_ecdsa_public_curve_point loaded %zu.")
SEFO_RAW_SLOT(ECDSAPrivateExponent, _ecdsaPrivateExponent, "load_ecdsa_private_exponent loaded %zu.")
SEFO_RAW_SLOT(EdDSAPublicExponent, _eddsaPublicExponent, "load_eddsa_public_exponent loaded %zu.")
SEFO_RAW_SLOT(EdDSAPrivateExponent, _eddsaPrivateExponent, "load_eddsa_private_exponent loaded %zu.")

#undef SEFO_RAW_SLOT

void SefoPKIRawCredential::queryRFC4253PublicKey(unsigned char* dest, uint64_t& length) const {
    _querySlot(_rfc4253PublicKey, dest, length);
}

const unsigned char* SefoPKIRawCredential::getRFC4253PublicKeyPtr() const {
    return _rfc4253PublicKey.bytes;
}

uint64_t SefoPKIRawCredential::getRFC4253PublicKeyLength() const {
    return _rfc4253PublicKey.length;
}

bool SefoPKIRawCredential::hasRFC4253PublicKey() const {
    return _rfc4253PublicKey.bytes != nullptr && _rfc4253PublicKey.length != 0 && _rfc4253PublicKey.loaded;
}

void SefoPKIRawCredential::_loadECDSACurveName(const std::string& name) {
    _ecdsaCurveName = name;
}

void SefoPKIRawCredential::_loadEdDSACurveName(const std::string& name) {
    _eddsaCurveName = name;
}

const std::string& SefoPKIRawCredential::getECDSACurveName() const {
    return _ecdsaCurveName;
}

const std::string& SefoPKIRawCredential::getEdDSACurveName() const {
    return _eddsaCurveName;
}

bool SefoPKIRawCredential::_hasRSAPublicKeyParameters() const noexcept {
    return _modulus.loaded && _publicExponent.loaded;
}

bool SefoPKIRawCredential::_hasRSAPrivateKeyParameters() const noexcept {
    return _primeP.loaded && _primeQ.loaded && _privateExponent.loaded && _inverseQModP.loaded;
}

bool SefoPKIRawCredential::hasRSAPublicKeyParameters() const {
    return _hasRSAPublicKeyParameters();
}

bool SefoPKIRawCredential::hasRSAPrivateKeyParameters() const {
    return _hasRSAPrivateKeyParameters();
}

bool SefoPKIRawCredential::hasECDSAPublicKeyParameters() const {
    return !_ecdsaCurveName.empty() && _ecdsaPublicCurvePoint.loaded;
}

bool SefoPKIRawCredential::hasECDSAPrivateKeyParameters() const {
    return !_ecdsaCurveName.empty() && _ecdsaPrivateExponent.loaded;
}

bool SefoPKIRawCredential::hasEdDSAPublicKeyParameters() const {
    return !_eddsaCurveName.empty() && _eddsaPublicExponent.loaded;
}

bool SefoPKIRawCredential::hasEdDSAPrivateKeyParameters() const {
    return !_eddsaCurveName.empty() && _eddsaPrivateExponent.loaded;
}

}  // namespace sefo::security::_pki
