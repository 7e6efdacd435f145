#pragma once

#include <cstdint>

namespace _zyr::driver {

// What either side's session adapter of a file operation (rename, link,
// remove) tells its half about the session alike; Base is the side's half.
template <class Base>
class VuriFileOperationCallbacks : public Base {
public:
    using Base::Base;

    virtual void completeRequest(bool fin) = 0;
    virtual void completeReset(uint16_t reason) = 0;
    virtual void failReset(uint16_t reason) = 0;
    virtual void notifySignal(bool reset, uint16_t reason) = 0;
    virtual void notifyRequest(bool fin) = 0;
    virtual void notifyRequestModuleFinished(uint8_t module) = 0;
    virtual void notifyTransportIntoUnavailable() = 0;
};

}  // namespace _zyr::driver
