#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace _zyr::driver::transfer::initiator {

// What the sending side tells its event listener about a sync file: its
// sequence, its specifier as the path (control characters escaped, ready to
// be shown or logged) and the reason of the notification.
class ZyrdtiSyncFileEvent {
public:
    virtual ~ZyrdtiSyncFileEvent() = default;

    void setValues(uint32_t sequence, std::string_view path, uint16_t reason);
    uint32_t getSequence() const { return _sequence; }
    const std::string& getPath() const { return _path; }
    uint16_t getReason() const { return _reason; }

private:
    uint32_t _sequence = 0;
    std::string _path;
    uint16_t _reason = 0;
};

}  // namespace _zyr::driver::transfer::initiator
