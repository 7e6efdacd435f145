#include "sefo/security/base/SefoCertificate.h"

namespace sefo::security::cert {

SefoCertificate::~SefoCertificate() = default;

std::string SefoCertificate::getType() const {
    return _type;
}

}  // namespace sefo::security::cert
