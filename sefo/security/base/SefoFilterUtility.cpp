#include "sefo/security/base/SefoFilterUtility.h"

#include <strings.h>

#include "sefo/security/base/SefoNoSuchPaddingException.h"

namespace sefo::crypto::_filter::impl {

namespace {

constexpr const char* kClazz = "sefo::crypto::_filter::impl::SefoFilterUtility";
constexpr const char* kUnsupportedPadding = "The given padding is not supported.";

const char* errorTypeWord(CryptoPP::Exception::ErrorType type) {
    switch (type) {
        case CryptoPP::Exception::NOT_IMPLEMENTED:
            return "NOT_IMPLEMENTED ";
        case CryptoPP::Exception::INVALID_ARGUMENT:
            return "INVALID_ARGUMENT ";
        case CryptoPP::Exception::CANNOT_FLUSH:
            return "CANNOT_FLUSH ";
        case CryptoPP::Exception::DATA_INTEGRITY_CHECK_FAILED:
            return "DATA_INTEGRITY_CHECK_FAILED ";
        case CryptoPP::Exception::INVALID_DATA_FORMAT:
            return "INVALID_DATA_FORMAT ";
        case CryptoPP::Exception::IO_ERROR:
            return "IO_ERROR ";
        case CryptoPP::Exception::OTHER_ERROR:
            return "OTHER_ERROR ";
        default:
            return "UNKNOWN_TYPE ";
    }
}

}  // namespace

SefoFilterUtility::BlockPaddingScheme SefoFilterUtility::lookupPadding(const std::string& padding) {
    if (::strcasecmp(padding.c_str(), "PKCS5Padding") == 0) {
        return CryptoPP::BlockPaddingSchemeDef::PKCS_PADDING;
    }
    if (::strcasecmp(padding.c_str(), "NoPadding") == 0) {
        return CryptoPP::BlockPaddingSchemeDef::NO_PADDING;
    }
    throw SefoNoSuchPaddingException(kClazz, __LINE__, kUnsupportedPadding);
}

uint64_t SefoFilterUtility::getOutputSize(uint64_t held, uint64_t length, uint32_t blockSize) {
    const uint64_t total = held + length;
    if (blockSize == 0) {
        // No block structure: nothing to round to (and no division by zero).
        return total;
    }
    const uint64_t rest = total % blockSize;
    return rest == 0 ? total : total + (blockSize - rest);
}

std::string SefoFilterUtility::toAlgorithmName(const char* cipher, const std::string& mode,
                                               BlockPaddingScheme padding) {
    const char* name = nullptr;
    switch (padding) {
        case CryptoPP::BlockPaddingSchemeDef::NO_PADDING:
            name = "NoPadding";
            break;
        case CryptoPP::BlockPaddingSchemeDef::PKCS_PADDING:
            name = "PKCS5Padding";
            break;
        default:
            throw SefoNoSuchPaddingException(kClazz, __LINE__, kUnsupportedPadding);
    }
    return toAlgorithmName(cipher, mode, std::string(name));
}

std::string SefoFilterUtility::toAlgorithmName(const char* cipher, const std::string& mode,
                                               const std::string& padding) {
    std::string result(cipher != nullptr ? cipher : "");
    result.reserve(result.size() + mode.size() + padding.size() + 2);
    result += '/';
    result += mode;
    result += '/';
    result += padding;
    return result;
}

std::string SefoFilterUtility::toExceptionMessage(const CryptoPP::Exception& e) {
    std::string message("CryptoPP::Exception ");
    message += errorTypeWord(e.GetErrorType());
    message += e.GetWhat();
    return message;
}

}  // namespace sefo::crypto::_filter::impl
