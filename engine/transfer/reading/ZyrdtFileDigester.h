#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace _zyr::util {
class ZyruHashWrapper;
}

namespace _zyr::driver::transfer {

class ZyrdtFileReader;
class ZyrdtManager;

// The digest of one file at a time for a file digest calculator: the
// transfer's digest of the strict comparison, fed through one reused plain
// 64 KiB buffer from the file's reader. Direct aligned file I/O, which
// would need a buffer aligned and sized by the block size, is refused.
class ZyrdtFileDigester {
public:
    static constexpr size_t DATA_BUFFER_SIZE_ = 0x10000;
    static constexpr size_t DIGEST_CAPACITY_ = 256;

    // tag: the calculator's, for its exceptions and log lines.
    explicit ZyrdtFileDigester(const char* tag);
    ~ZyrdtFileDigester();
    ZyrdtFileDigester(const ZyrdtFileDigester&) = delete;
    ZyrdtFileDigester& operator=(const ZyrdtFileDigester&) = delete;

    // Takes the manager's digest of the strict comparison and its wire id.
    void setup(const ZyrdtManager& manager);
    // Starts a new digest; before set-up SefoIllegalStateException.
    void reset();
    // The buffer both reading forms use, made once. With direct file I/O
    // and an alignment unit: SefoUnsupportedOperationException.
    void setupDataBuffer(const ZyrdtManager& manager);

    // Reads until the reader has no more. abandoned, when given, is asked
    // after every piece; true ends the digest with VuriException (reason 0).
    uint64_t digestWhole(ZyrdtFileReader& reader, const std::function<bool()>& abandoned);
    // The first wanted bytes, or the whole of a shorter file; wanted 0
    // throws SefoIllegalArgumentException.
    uint64_t digestLeading(ZyrdtFileReader& reader, uint64_t wanted);
    // Finishes the digest and answers its length; a digest or buffer failure
    // becomes a VuriException with it as cause.
    uint16_t finish();

    const uint8_t* getDigestPtr() const { return _output; }
    uint8_t getAlgorithm() const { return _algorithm; }
    // The first length bytes of the finished digest in lower-case hex.
    std::string toHex(uint16_t length) const;

private:
    const char* _tag;
    std::unique_ptr<_zyr::util::ZyruHashWrapper> _digest;
    uint8_t _algorithm = 0;
    uint8_t _output[DIGEST_CAPACITY_] = {};
    std::unique_ptr<uint8_t[]> _dataBuffer;
};

}  // namespace _zyr::driver::transfer
