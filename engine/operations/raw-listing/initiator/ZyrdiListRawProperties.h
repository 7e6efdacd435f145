#pragma once

#include "engine/operations/raw-listing/VuriListRawProperties.h"

namespace _zyr::driver::listraw::initiator {

// The accepting side's settings of a raw listing, and whether the opening
// REQUEST carried the last of the paths.
class ZyrdiListRawProperties : public VuriListRawProperties {
public:
    // A null session manager throws SefoNullPointerException.
    void setup(session::VuriListRawSessionManager* sessionManager, const _zyr::node::ZyrnProperties& properties,
               const VuriStringConverter* converter);
    bool isPathSupplyFinished() const { return _pathSupplyFinished; }

private:
    bool _pathSupplyFinished = false;
};

}  // namespace _zyr::driver::listraw::initiator
