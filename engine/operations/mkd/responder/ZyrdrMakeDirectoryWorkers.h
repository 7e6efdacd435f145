#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/VuriSignalledWorker.h"
#include "engine/operations/mkd/responder/ZyrdrMakeDirectoryManager.h"

namespace _zyr::driver::mkd::responder {

// Module 1: answers each directory the owning side reports and writes its
// result; ends once the owning side's requester has finished and nothing
// is left to answer.
class ZyrdrMakeDirectoryResponder : public VuriSignalledWorker {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::mkd::responder::ZyrdrMakeDirectoryResponder";
    explicit ZyrdrMakeDirectoryResponder(ZyrdrMakeDirectoryManager& manager);
    ~ZyrdrMakeDirectoryResponder() override;

protected:
    uint8_t _step() override;

private:
    ZyrdrMakeDirectoryManager& _manager;
};

// Module 2: sends the paths that did not fit into the opening REQUEST.
class ZyrdrMakeDirectoryTargetSupplier : public VuriSignalledWorker {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::mkd::responder::ZyrdrMakeDirectoryTargetSupplier";
    explicit ZyrdrMakeDirectoryTargetSupplier(ZyrdrMakeDirectoryManager& manager);
    ~ZyrdrMakeDirectoryTargetSupplier() override;

protected:
    uint8_t _step() override;

private:
    ZyrdrMakeDirectoryManager& _manager;
    std::string _held;
    bool _holding = false;
};

}  // namespace _zyr::driver::mkd::responder
