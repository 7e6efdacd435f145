#include "sefo/security/_pki/certificate-holders/SefoRawBaseCRL.h"

#include "sefo/rt/SefoIllegalStateException.h"

namespace sefo::security::_pki::cert {

// The exceptions name fixed source lines, whatever this file's layout, as
// callers compare them.
namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::cert::SefoRawBaseCRL";
}

SefoRawBaseCRL::SefoRawBaseCRL(const char* signature, int32_t loadMode) : SefoPKIRawCredential(signature, loadMode) {}

SefoRawBaseCRL::~SefoRawBaseCRL() = default;

const unsigned char* SefoRawBaseCRL::getDecryptedBinaryPrivateKeyPtr() const {
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, 47);
}

uint64_t SefoRawBaseCRL::getDecryptedBinaryPrivateKeyLength() const {
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, 51);
}

}  // namespace sefo::security::_pki::cert
