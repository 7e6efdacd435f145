#pragma once

#include <cstdint>

struct SEFOLogHandler;

namespace _zyr::driver {

// What a driver half reads of its session through the operation's session
// driver. So far it holds only what the driver settings are made from; the
// session driver proper, with its driver table, session properties and
// operation handler, extends it.
class VuriSessionDriver {
public:
    virtual ~VuriSessionDriver() = default;

    virtual uint64_t getBufferSize() const = 0;
    virtual bool isUsingCallbackScript() const = 0;
    // Not owned; valid after prepareCallbackResources.
    virtual SEFOLogHandler* getCallbackScriptParameterOutputLogHandler() const = 0;
    virtual SEFOLogHandler* getCallbackScriptOutputOutputLogHandler() const = 0;
    virtual void prepareCallbackResources() = 0;
    virtual bool isUsingSessionSecurity() const = 0;
    virtual bool isAvailableForInteraction() const = 0;
    virtual bool isUsingPrivilegeSeparation() const = 0;
};

}  // namespace _zyr::driver
