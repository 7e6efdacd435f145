#pragma once

#include <cstdint>
#include <string>

#include <cryptopp/cryptlib.h>
#include <cryptopp/filters.h>

namespace sefo::crypto::_filter::impl {

// What every cipher filter shares: padding names, the filter's algorithm
// name, the output-size rule of the block filters, and the text that stands
// for a Crypto++ exception wherever one is turned into a foundation exception.
class SefoFilterUtility {
public:
    using BlockPaddingScheme = CryptoPP::BlockPaddingSchemeDef::BlockPaddingScheme;

    SefoFilterUtility() = default;
    virtual ~SefoFilterUtility() = default;

    // "PKCS5Padding" or "NoPadding" in any letter case; anything else throws
    // SefoNoSuchPaddingException.
    static BlockPaddingScheme lookupPadding(const std::string& padding);

    // held + length rounded up to the next multiple of the block size.
    static uint64_t getOutputSize(uint64_t held, uint64_t length, uint32_t blockSize);

    static std::string toAlgorithmName(const char* cipher, const std::string& mode, BlockPaddingScheme padding);
    static std::string toAlgorithmName(const char* cipher, const std::string& mode, const std::string& padding);

    // "CryptoPP::Exception ", the error-type word and a blank, the library's text.
    static std::string toExceptionMessage(const CryptoPP::Exception& e);
};

}  // namespace sefo::crypto::_filter::impl
