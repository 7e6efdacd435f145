#pragma once

#include "sefo/security/cert/selectors/SefoTypedNameHolder.h"

namespace sefo::security::cert::_mod {

// A subject alternative name of a certificate selector.
class SefoSubjectAlternativeName final : public SefoTypedNameHolder<SefoSubjectAlternativeName> {
public:
    static constexpr const char* CLAZZ = "sefo::security::cert::_mod::SefoSubjectAlternativeName";

private:
    friend class SefoTypedNameHolder<SefoSubjectAlternativeName>;
    SefoSubjectAlternativeName() = default;
};

}  // namespace sefo::security::cert::_mod
