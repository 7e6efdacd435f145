#include "sefo/security/_pki/credentials/SefoPKITextEncodedCredential.h"

#include <new>

#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/_pki/credentials/SefoPKIRawCredential.h"

namespace sefo::security {

namespace {
// The failures of this class name it without the letters PKI.
constexpr const char* CLAZZ = "sefo::security::SefoTextEncodedCredential";
}  // namespace

const std::string SefoPKITextEncodedCredential::SIG_PRIVATE_KEY_ = "-----BEGIN PRIVATE KEY-----";
const std::string SefoPKITextEncodedCredential::SIG_RSA_PRIVATE_KEY_ = "-----BEGIN RSA PRIVATE KEY-----";
const std::string SefoPKITextEncodedCredential::SIG_EC_PRIVATE_KEY_ = "-----BEGIN EC PRIVATE KEY-----";
const std::string SefoPKITextEncodedCredential::SIG_PUBLIC_KEY_ = "-----BEGIN PUBLIC KEY-----";
const std::string SefoPKITextEncodedCredential::SIG_RSA_PUBLIC_KEY_ = "-----BEGIN RSA PUBLIC KEY-----";
const std::string SefoPKITextEncodedCredential::SIG_CERT_ = "-----BEGIN CERTIFICATE-----";
const std::string SefoPKITextEncodedCredential::SIG_TRUSTED_CERT_ = "-----BEGIN TRUSTED CERTIFICATE-----";
const std::string SefoPKITextEncodedCredential::SIG_X509_CRL_ = "-----BEGIN X509 CRL-----";
const std::string SefoPKITextEncodedCredential::SIG_OPENSSH_PRIVATE_KEY_ = "-----BEGIN OPENSSH PRIVATE KEY-----";
const std::string SefoPKITextEncodedCredential::SIG_OPENSSH_RFC4253_KEY_ = "ssh-rsa";
const std::string SefoPKITextEncodedCredential::SIG_PUTTY_PRIVATE_KEY_2_ = "PuTTY-User-Key-File-2";
const std::string SefoPKITextEncodedCredential::SIG_PUTTY_PRIVATE_KEY_3_ = "PuTTY-User-Key-File-3";
const std::string SefoPKITextEncodedCredential::SIG_SSH2_PUBLIC_KEY_ = "---- BEGIN SSH2 PUBLIC KEY ----";

SefoPKITextEncodedCredential* SefoPKITextEncodedCredential::createByLoadLine(const std::string& line, bool& finished,
                                                                             const std::string& passphrase,
                                                                             int32_t loadMode) {
    _pki::SefoPKIRawCredential* raw =
        _pki::SefoPKIRawCredential::createByLoadLine(line, finished, passphrase, loadMode);
    return raw == nullptr ? nullptr : _wrap(raw);
}

SefoPKITextEncodedCredential* SefoPKITextEncodedCredential::createByContent(const std::string& text,
                                                                            const std::string& expectedSignature,
                                                                            const std::string& passphrase,
                                                                            int32_t loadMode) {
    return _wrap(_pki::SefoPKIRawCredential::createByTextEncoded(text, expectedSignature, passphrase, loadMode));
}

SefoPKITextEncodedCredential* SefoPKITextEncodedCredential::_wrap(_pki::SefoPKIRawCredential* raw) {
    auto* credential = new (std::nothrow) SefoPKITextEncodedCredential(raw);
    if (credential == nullptr) {
        delete raw;
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    return credential;
}

SefoPKITextEncodedCredential::SefoPKITextEncodedCredential(_pki::SefoPKIRawCredential* raw) noexcept : _rawCred(raw) {}

SefoPKITextEncodedCredential::~SefoPKITextEncodedCredential() {
    delete _rawCred;
}

void SefoPKITextEncodedCredential::_checkRawCred() const {
    if (_rawCred == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
}

void SefoPKITextEncodedCredential::loadLine(const std::string& line, bool& finished) {
    _checkRawCred();
    _rawCred->loadLine(line, finished);
}

bool SefoPKITextEncodedCredential::hasSignature(const std::string& signature) const {
    _checkRawCred();
    return _rawCred->hasSignature(signature);
}

const std::string& SefoPKITextEncodedCredential::getSignature() const {
    _checkRawCred();
    return _rawCred->getSignature();
}

const std::string& SefoPKITextEncodedCredential::getContent() const {
    _checkRawCred();
    return _rawCred->getTextEncoded();
}

}  // namespace sefo::security
