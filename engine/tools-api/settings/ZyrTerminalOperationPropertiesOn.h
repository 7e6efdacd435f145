#pragma once

#include "engine/tools-api/_prop/ZyrSettingsOn.h"
#include "engine/tools-api/settings/ZyrTerminalOperationProperties.h"

namespace zyr::terminal {

// What every operation's settings class on a terminal shares: its store
// (ZyrSettingsOn) and clones that are deep copies.
template <class Derived, class StoreClass>
class ZyrTerminalOperationPropertiesOn
    : public _prop::ZyrSettingsOn<Derived, ZyrTerminalOperationProperties, StoreClass> {
public:
    ZyrTerminalOperationProperties* createClone() const override {
        Derived* clone = this->_allocate();
        static_cast<ZyrTerminalOperationPropertiesOn*>(clone)->_store = this->_store;
        return clone;
    }

protected:
    using _prop::ZyrSettingsOn<Derived, ZyrTerminalOperationProperties, StoreClass>::_store;
};

}  // namespace zyr::terminal
