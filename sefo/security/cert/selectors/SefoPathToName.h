#pragma once

#include "sefo/security/cert/selectors/SefoTypedNameHolder.h"

namespace sefo::security::cert::_mod {

// A path-to name of a certificate selector.
class SefoPathToName final : public SefoTypedNameHolder<SefoPathToName> {
public:
    static constexpr const char* CLAZZ = "sefo::security::cert::_mod::SefoPathToName";

private:
    friend class SefoTypedNameHolder<SefoPathToName>;
    SefoPathToName() = default;
};

}  // namespace sefo::security::cert::_mod
