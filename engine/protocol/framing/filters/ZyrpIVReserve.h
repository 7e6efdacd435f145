#pragma once

#include <cstddef>
#include <cstdint>

namespace _zyr::proto::msg::filter {

// The random IVs of one encryption filter, drawn from the CSPRNG a batch at
// a time: a draw costs about as much for a batch as for one IV (the
// generator's lock and fork check dominate), and every message needs one.
// Each byte is handed out once; what is left is wiped with the reserve.
class ZyrpIVReserve {
public:
    static constexpr size_t BATCH_BYTES_ = 4096;

    ZyrpIVReserve() = default;
    ~ZyrpIVReserve();
    ZyrpIVReserve(const ZyrpIVReserve&) = delete;
    ZyrpIVReserve& operator=(const ZyrpIVReserve&) = delete;

    // Fills out with length fresh random bytes (at most BATCH_BYTES_); false
    // when the random source fails, leaving out unspecified.
    bool take(uint8_t* out, size_t length);

private:
    uint8_t _bytes[BATCH_BYTES_] = {};
    size_t _next = BATCH_BYTES_;
};

}  // namespace _zyr::proto::msg::filter
