#include "sefo/security/_pki/certificate-holders/SefoRawBaseCertificate.h"

#include "sefo/rt/SefoIllegalStateException.h"

namespace sefo::security::_pki::cert {

// The exceptions name fixed source lines, whatever this file's layout, as
// callers compare them.
namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::cert::SefoRawBaseCertificate";
}

SefoRawBaseCertificate::SefoRawBaseCertificate(const char* signature, int32_t loadMode)
    : SefoPKIRawCredential(signature, loadMode) {}

SefoRawBaseCertificate::~SefoRawBaseCertificate() = default;

const unsigned char* SefoRawBaseCertificate::getDecryptedBinaryPrivateKeyPtr() const {
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, 47);
}

uint64_t SefoRawBaseCertificate::getDecryptedBinaryPrivateKeyLength() const {
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, 51);
}

}  // namespace sefo::security::_pki::cert
