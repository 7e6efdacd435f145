#include "sefo/security/_pki/SefoRawBaseCRL.h"

#include "sefo/rt/SefoIllegalStateException.h"

namespace sefo::security::_pki::cert {

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::cert::SefoRawBaseCRL";
}

SefoRawBaseCRL::SefoRawBaseCRL(const char* signature, int32_t loadMode) : SefoPKIRawCredential(signature, loadMode) {}

SefoRawBaseCRL::~SefoRawBaseCRL() = default;

const unsigned char* SefoRawBaseCRL::getDecryptedBinaryPrivateKeyPtr() const {
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

uint64_t SefoRawBaseCRL::getDecryptedBinaryPrivateKeyLength() const {
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

}  // namespace sefo::security::_pki::cert
