#pragma once

#include <cstdint>
#include <vector>

namespace _zyr::proto {

class ZyrpSessionProperties;
namespace msg {
class ZyrpHelloMessage;
}

// What the accepting side of a session offers itself and what it takes
// from HELLO: the peer's offers of block cipher transformations, digests
// and a compressor, and the decisions made from them against the session
// properties. The accepting side prefers its own configured order; the
// peer's order does not count. The session handler owns one.
class ZyrpSessionAlgorithmChoice {
public:
    // What the session knows of its peer's identity when it decides: a
    // cryptographic transformation needs the loop-back, required server
    // certificate security or a loaded protected key (a key exchange).
    struct Circumstances {
        bool loopback = false;
        bool requireServerCertSecurity = false;
        bool protectedKeyLoaded = false;
        bool skipsCryptographic() const { return !loopback && !requireServerCertSecurity && !protectedKeyLoaded; }
    };

    static constexpr uint8_t TRANSFORMATION_UNDEFINED_ = 0;
    static constexpr uint8_t TRANSFORMATION_PLAIN_ = 1;
    static constexpr uint8_t DIGEST_NONE_ = 1;
    static constexpr uint64_t BUFFER_SIZE_UNLIMITED_ = UINT64_MAX;

    // Records HELLO's offers, decides cipher, digest, compressor and buffer
    // size, and writes the decisions and HELLO's code page into the
    // properties. A HELLO without a code page throws ZyrpMessageException.
    void notifyHello(const msg::ZyrpHelloMessage& hello, ZyrpSessionProperties& properties,
                     const Circumstances& circumstances);

    // The first configured transformation that was also offered, cryptographic
    // ones passed over when the circumstances skip them; plain whatever was
    // offered when the properties force it; undefined when none matches.
    void decideCipherTransformation(const ZyrpSessionProperties& properties, const Circumstances& circumstances);
    // The first configured digest that was also offered, digests that are not
    // safe passed over when the decided transformation needs a
    // cryptographic one; none (1, length 0) otherwise. Returns the length
    // in bits.
    uint16_t decideDigest(const ZyrpSessionProperties& properties);
    // The offered compressor when it names exactly one level, else none;
    // returns the algorithm.
    uint8_t decideCompressor();
    // The smaller size, 0 standing for no limit.
    static uint64_t decideBufferSize(uint64_t a, uint64_t b);

    bool findInTransformationsNotified(uint8_t code) const;
    bool findInDigestsNotified(uint8_t code) const;
    bool findInEncodingsNotified(uint16_t codePage) const;

    // The requesting side records the code pages WELCOME offered.
    void addEncodingNotified(uint16_t codePage) { _encodingsNotified.push_back(codePage); }

    uint8_t getDecidedTransformation() const { return _decidedTransformation; }
    uint8_t getDecidedCipherFlags() const { return _decidedCipherFlags; }
    uint8_t getDecidedCipherFlagsExtension() const { return _decidedCipherFlagsExtension; }
    uint8_t getDecidedDigest() const { return _decidedDigest; }
    uint16_t getDecidedDigestLength() const { return _decidedDigestLength; }
    uint8_t getDecidedCompressorAlgorithm() const { return _decidedCompressorAlgorithm; }
    uint16_t getDecidedCompressorLevel() const { return _decidedCompressorLevel; }
    uint8_t getDecidedCompressorFlags() const { return _decidedCompressorFlags; }

private:
    void _recordOffers(const msg::ZyrpHelloMessage& hello);

    std::vector<uint8_t> _transformationsNotified;
    uint8_t _cipherFlagsNotified = 0;
    uint8_t _cipherFlagsExtensionNotified = 0;
    std::vector<uint8_t> _digestsNotified;
    std::vector<uint16_t> _encodingsNotified;
    uint8_t _compressorAlgorithmNotified = 0;
    uint16_t _compressorLevelsNotified = 0;
    uint8_t _compressorFlagsNotified = 0;

    uint8_t _decidedTransformation = TRANSFORMATION_UNDEFINED_;
    uint8_t _decidedCipherFlags = 0;
    uint8_t _decidedCipherFlagsExtension = 0;
    uint8_t _decidedDigest = 0;
    uint16_t _decidedDigestLength = 0;
    uint8_t _decidedCompressorAlgorithm = 0;
    uint16_t _decidedCompressorLevel = 0;
    uint8_t _decidedCompressorFlags = 0;
};

}  // namespace _zyr::proto
