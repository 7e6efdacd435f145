#pragma once

#include <cstdint>
#include <string>

struct SEFOLogHandler;

namespace _zyr::driver::remove::responder {

// The result line of each finished entry on the requesting side.
class ZyrdrRemoveOutputListener {
public:
    virtual ~ZyrdrRemoveOutputListener() = default;
    virtual void onFile(uint32_t targetIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                        const std::string& path, bool directoryEnter, bool directoryExit) = 0;
};

// Writes "%s %04X FR %08X %s" ("DE" for a directory entered, "DX" for one
// exited; "TARGET%u" before the path with two or more targets) to the
// output log, the path with its control characters escaped.
class ZyrdrRemoveOutputListenerImpl : public ZyrdrRemoveOutputListener {
public:
    ZyrdrRemoveOutputListenerImpl(uint64_t targets, SEFOLogHandler* handler) : _targets(targets), _handler(handler) {}
    void onFile(uint32_t targetIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                const std::string& path, bool directoryEnter, bool directoryExit) override;
    static std::string line(uint64_t targets, uint32_t targetIndex, uint32_t sequence, const std::string& status,
                            uint16_t reason, const std::string& path, bool directoryEnter, bool directoryExit);

private:
    const uint64_t _targets;
    SEFOLogHandler* _handler;
};

}  // namespace _zyr::driver::remove::responder
