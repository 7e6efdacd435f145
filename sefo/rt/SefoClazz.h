#pragma once

#include <cstring>
#include <typeinfo>

namespace sefo::_rt {

// True when the dynamic class of the object is exactly T, not a subclass.
// Type records of one class may differ between shared objects, so equal
// mangled names count as the same class too.
template <typename T, typename Base>
bool isExactClass(const Base& object) noexcept {
    const std::type_info& actual = typeid(object);
    const std::type_info& wanted = typeid(T);
    return &actual == &wanted || std::strcmp(actual.name(), wanted.name()) == 0;
}

}  // namespace sefo::_rt
