#pragma once

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace zyr::_prop {

// What every operation's public settings class shares, on the public base
// of its form (Base, which takes the link to the operation store): its
// store, held by value and handed to the base, and the making of new sets,
// owned by the caller; running out of memory is SefoStdException naming
// the class.
template <class Derived, class Base, class StoreClass>
class ZyrSettingsOn : public Base {
public:
    using Store = StoreClass;

    static Derived* createInstance() { return _allocate(); }

    // The whole store, for the service object that converts it.
    const Store& _getStore() const { return _store; }

protected:
    ZyrSettingsOn() : Base(&_store) {}

    static Derived* _allocate() {
        try {
            return new Derived();
        } catch (const std::bad_alloc& e) {
            throw sefo::_rt::SefoStdException(Derived::CLAZZ_, __LINE__, e);
        }
    }

    Store _store;
};

}  // namespace zyr::_prop
