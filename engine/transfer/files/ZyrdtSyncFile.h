#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/operations/files/VuriOperationFile.h"
#include "engine/transfer/output/ZyrdtRecordLock.h"

namespace _zyr::driver::transfer {

// One path under a mirroring query, keyed by the sequence under which the
// query and its answer travel, with its specifier: the path relative to the
// destination as the receiving side's walk wrote it. A record made from a
// sequence alone holds no path until the side maps it onto one.
class ZyrdtSyncFile : public VuriOperationFile {
public:
    ZyrdtSyncFile(uint32_t sequence, std::string specifier) : _sequence(sequence), _specifier(std::move(specifier)) {}
    ZyrdtSyncFile(const _zyr::_rt::ZyrFile& file, uint32_t sequence, std::string specifier)
        : VuriOperationFile(file), _sequence(sequence), _specifier(std::move(specifier)) {}
    // Takes the file's inner file, held status and all, where a copy would
    // clone it.
    ZyrdtSyncFile(_zyr::_rt::ZyrFile&& file, uint32_t sequence, std::string specifier)
        : VuriOperationFile(std::move(file)), _sequence(sequence), _specifier(std::move(specifier)) {}
    ~ZyrdtSyncFile() override = default;

    uint32_t getSequence() const { return _sequence; }
    const std::string& getSpecifier() const { return _specifier; }

    // As ZyrdtFile's: under the record's lock, returning the state set.
    virtual uint8_t updateState(uint8_t state, uint8_t* previous = nullptr) {
        return updateStateLocked(*this, state, previous);
    }
    virtual uint8_t updateState(uint8_t state, uint16_t reason, uint8_t* previous = nullptr) {
        return updateStateLocked(*this, state, reason, previous);
    }

private:
    uint32_t _sequence;
    std::string _specifier;
};

}  // namespace _zyr::driver::transfer
