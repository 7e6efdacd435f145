#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace _zyr::driver::transfer::session {

// The packed record in which the receiving side reports, per written file,
// what changed at the destination (twelve item changes) and, optionally, the
// checksum of the file as written. The sending side loads it from the bytes
// of a write-finished file response and reads it back; the receiving side
// builds it from the item changes and the checksum it computed.
//
// Packed form, big-endian: revision 0, type 0xFF, 16-bit total length,
// 32-bit flags, eight bytes of item changes (the first whole, then pairs in
// high and low four bits), and with flag bit 31 a 16-bit checksum length and
// the checksum.
class VuriTransferFileAnalysisInfo {
public:
    static constexpr uint8_t TYPE_ = 0xFF;
    static constexpr uint32_t FLAG_CHECKSUM_ = 0x80000000u;
    static constexpr uint32_t FLAG_ITEM_CHANGES_ = 0x40000000u;
    static constexpr size_t NUMBER_OF_ITEM_CHANGES_ = 12;
    static constexpr size_t FIXED_LENGTH_ = 16;

    // A new record loaded from the packed bytes, owned by the caller; bytes
    // that do not hold a record throw as load does.
    static VuriTransferFileAnalysisInfo* createInstance(uint8_t type, const uint8_t* bytes, uint64_t length);

    // A new record built as loadAnalysisInfo builds it, owned by the caller.
    static VuriTransferFileAnalysisInfo* createByLoadAnalysisInfo(uint32_t flags, const uint8_t* itemChanges,
                                                                  const uint8_t* checksum, uint16_t checksumLength);

    VuriTransferFileAnalysisInfo() = default;
    virtual ~VuriTransferFileAnalysisInfo() = default;
    VuriTransferFileAnalysisInfo(const VuriTransferFileAnalysisInfo&) = delete;
    VuriTransferFileAnalysisInfo& operator=(const VuriTransferFileAnalysisInfo&) = delete;

    // Copies the bytes and unpacks them: no bytes throw
    // SefoIllegalStateException; a short buffer, another revision or type,
    // a length field below 16 or a checksum beyond the buffer throw
    // SefoIOException.
    void load(uint8_t type, const uint8_t* bytes, uint64_t length);

    // Builds the record from the flags, the twelve item changes (read only
    // with the item-changes flag; values keep their low four bits, the
    // first keeps all eight) and the checksum (packed only with the
    // checksum flag, which then requires one: SefoNullPointerException).
    void loadAnalysisInfo(uint32_t flags, const uint8_t* itemChanges, const uint8_t* checksum, uint16_t checksumLength);

    uint8_t getType() const { return _type; }
    uint64_t getLength() const { return _length; }
    const uint8_t* getBufferPtr() const { return _packed.get(); }
    bool hasAnalysisInfo(uint32_t mask) const { return (_flags & mask) == mask; }
    // Writes the twelve item changes, one a byte.
    void queryItemChanges(uint8_t* out) const;
    const uint8_t* getChecksumPtr() const { return _checksum; }
    uint16_t getChecksumLength() const { return _checksumLength; }
    bool empty() const { return _type == 0 || _length == 0 || !_packed; }

private:
    void _clear();
    void _unpack();
    void _pack();

    uint8_t _type = 0;
    uint32_t _flags = 0;
    uint8_t _itemChanges[8] = {};
    uint16_t _checksumLength = 0;
    const uint8_t* _checksum = nullptr;
    uint64_t _length = 0;
    std::unique_ptr<uint8_t[]> _packed;
    // The checksum a build was given; a load points into the packed bytes.
    std::unique_ptr<uint8_t[]> _ownChecksum;
};

}  // namespace _zyr::driver::transfer::session
