#pragma once

#include <cstdint>

#include "engine/operations/VuriOperationFile.h"

namespace _zyr::driver::transfer {

// One path under a mirroring query, keyed by the sequence under which the
// query and its answer travel. A record made from a sequence alone holds no
// path until the side maps it onto one.
class ZyrdtSyncFile : public VuriOperationFile {
public:
    explicit ZyrdtSyncFile(uint32_t sequence) : _sequence(sequence) {}
    ZyrdtSyncFile(const _zyr::_rt::ZyrFile& file, uint32_t sequence) : VuriOperationFile(file), _sequence(sequence) {}
    ~ZyrdtSyncFile() override = default;

    uint32_t getSequence() const { return _sequence; }

    // As ZyrdtFile's: under the record's lock, returning the state set.
    virtual uint8_t updateState(uint8_t state, uint8_t* previous = nullptr) = 0;
    virtual uint8_t updateState(uint8_t state, uint16_t reason, uint8_t* previous = nullptr) = 0;

private:
    uint32_t _sequence;
};

}  // namespace _zyr::driver::transfer
