#include "sefo/security/_pki/SefoRawBaseCertificate.h"

#include "sefo/rt/SefoIllegalStateException.h"

namespace sefo::security::_pki::cert {

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::cert::SefoRawBaseCertificate";
}

SefoRawBaseCertificate::SefoRawBaseCertificate(const char* signature, int32_t loadMode)
    : SefoPKIRawCredential(signature, loadMode) {}

SefoRawBaseCertificate::~SefoRawBaseCertificate() = default;

const unsigned char* SefoRawBaseCertificate::getDecryptedBinaryPrivateKeyPtr() const {
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

uint64_t SefoRawBaseCertificate::getDecryptedBinaryPrivateKeyLength() const {
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

}  // namespace sefo::security::_pki::cert
