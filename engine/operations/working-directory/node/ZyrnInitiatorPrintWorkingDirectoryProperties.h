#pragma once

#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"

namespace _zyr::node {

// What a working-directory printing asks for besides the connection: the
// logical and the physical switch, both false at first and neither
// checked (both set behaves as physical on the accepting side).
class ZyrnInitiatorPrintWorkingDirectoryProperties : public ZyrnInitiatorProperties {
public:
    ZyrnInitiatorPrintWorkingDirectoryProperties() = default;
    ZyrnInitiatorPrintWorkingDirectoryProperties(const ZyrnInitiatorPrintWorkingDirectoryProperties& other) = default;
    ZyrnInitiatorPrintWorkingDirectoryProperties& operator=(const ZyrnInitiatorPrintWorkingDirectoryProperties& other);
    ~ZyrnInitiatorPrintWorkingDirectoryProperties() override = default;

    ZyrnInitiatorPrintWorkingDirectoryProperties* createClone() const override;

    bool isLogical() const { return _logical; }
    void setLogical(bool on) { _logical = on; }
    bool isPhysical() const { return _physical; }
    void setPhysical(bool on) { _physical = on; }

private:
    bool _logical = false;
    bool _physical = false;
};

}  // namespace _zyr::node
