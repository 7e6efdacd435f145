/*
 * Answers processor questions in two ways: the architecture is fixed when the code is compiled,
 * while the instruction set extensions are asked of Crypto++ at run time.
 */
#include "sefo/crypto/SefoStreamTransformationHardwareUtility.h"

#include <cryptopp/cpu.h>

namespace sefo::crypto::_filter {

bool SefoStreamTransformationHardwareUtility::isOnIntel() {
#if defined(__x86_64__) || defined(__i386__)
    // Means the x86 family in general, whoever made the processor.
    return true;
#else
    return false;
#endif
}

bool SefoStreamTransformationHardwareUtility::isOnARM() {
#if defined(__aarch64__) || defined(__arm__)
    // Also true for 32-bit ARM, where the hasARM probes below return false without asking the
    // library.
    return true;
#else
    return false;
#endif
}

bool SefoStreamTransformationHardwareUtility::hasIntel_AES_NI() {
#if defined(__x86_64__) || defined(__i386__)
    // The guard is needed to build: Crypto++ declares this probe for x86 targets only.
    return CryptoPP::HasAESNI();
#else
    return false;
#endif
}

bool SefoStreamTransformationHardwareUtility::hasARM_AES() {
#if defined(__aarch64__)
    return CryptoPP::HasAES();
#else
    return false;
#endif
}

bool SefoStreamTransformationHardwareUtility::hasARM_SHA1() {
#if defined(__aarch64__)
    return CryptoPP::HasSHA1();
#else
    return false;
#endif
}

bool SefoStreamTransformationHardwareUtility::hasARM_SHA2() {
#if defined(__aarch64__)
    return CryptoPP::HasSHA2();
#else
    return false;
#endif
}

bool SefoStreamTransformationHardwareUtility::hasARM_SHA3() {
#if defined(__aarch64__)
    return CryptoPP::HasSHA3();
#else
    return false;
#endif
}

bool SefoStreamTransformationHardwareUtility::hasARM_SHA512() {
#if defined(__aarch64__)
    return CryptoPP::HasSHA512();
#else
    return false;
#endif
}

}  // namespace sefo::crypto::_filter
