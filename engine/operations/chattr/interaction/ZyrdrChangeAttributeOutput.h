#pragma once

#include <cstdint>
#include <string>

struct SEFOLogHandler;

namespace _zyr::driver::chattr::interaction {

// The result line of each file the requesting side learns of.
class ZyrdrChangeAttributeOutputListener {
public:
    virtual ~ZyrdrChangeAttributeOutputListener() = default;
    virtual void onFile(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                        const std::string& path) = 0;
};

// Writes "%s %04X CA %08X %s" (status, reason, sequence, path) to the
// output log, the path with its control characters escaped; the source
// index is not written.
class ZyrdrChangeAttributeOutputLog : public ZyrdrChangeAttributeOutputListener {
public:
    explicit ZyrdrChangeAttributeOutputLog(SEFOLogHandler* handler) : _handler(handler) {}
    void onFile(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                const std::string& path) override;
    static std::string line(const std::string& status, uint16_t reason, uint32_t sequence, const std::string& path);

private:
    SEFOLogHandler* _handler;
};

}  // namespace _zyr::driver::chattr::interaction
