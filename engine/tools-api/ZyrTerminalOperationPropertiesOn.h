#pragma once

#include <new>

#include "engine/tools-api/ZyrTerminalOperationProperties.h"
#include "sefo/rt/SefoStdException.h"

namespace zyr::terminal {

// What every operation's settings class on a terminal shares: its store,
// held by value and handed to the common base, and the making of new sets
// and clones (deep copies), owned by the caller; running out of memory is
// SefoStdException naming the class.
template <class Derived, class Store>
class ZyrTerminalOperationPropertiesOn : public ZyrTerminalOperationProperties {
public:
    static Derived* createInstance() { return _allocate(); }
    ZyrTerminalOperationProperties* createClone() const override {
        Derived* clone = _allocate();
        static_cast<ZyrTerminalOperationPropertiesOn*>(clone)->_store = _store;
        return clone;
    }

    // The whole store, for the service object that converts it.
    const Store& _getStore() const { return _store; }

protected:
    ZyrTerminalOperationPropertiesOn() : ZyrTerminalOperationProperties(&_store) {}

    Store _store;

private:
    static Derived* _allocate() {
        try {
            return new Derived();
        } catch (const std::bad_alloc& e) {
            throw sefo::_rt::SefoStdException(Derived::CLAZZ_, __LINE__, e);
        }
    }
};

}  // namespace zyr::terminal
