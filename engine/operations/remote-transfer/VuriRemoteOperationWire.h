#pragma once

#include <cstdint>

namespace _zyr::driver::rop {

// The remote-initiated transfer on the wire: its operation type, the
// application type of its extra-options element, the module that ends the
// accepting side's work, and the bits of the transfer's option flag word.
struct VuriRemoteOperationWire {
    static constexpr uint8_t TYPE_ = 0x4f;
    static constexpr uint8_t APPLICATION_TYPE_TRANSFER_ = 1;
    // The accepting side's invoker, whose end the requesting side waits for.
    static constexpr uint8_t MODULE_INVOKER_ = 1;
    static constexpr uint8_t MODULE_REQUESTER_ = 1;
    // The bit the requesting side leaves clear and the accepting side
    // applies when a peer sets it.
    static constexpr uint32_t OPTION_ATOMIC_LIKE_SAVING_OVERWRITE_TEMPORARY_FILE_ = 0x00100000u;
};

// The transfer's boolean options that travel in the option flag word, with
// the option set's getter and setter of each: BIT(mask, getter, setter).
#define VURI_REMOTE_OPERATION_OPTION_BITS(BIT)                                  \
    BIT(0x00000001u, isPreservePermission, setPreservePermission)               \
    BIT(0x00000002u, isCopyInRecursive, setCopyInRecursive)                     \
    BIT(0x00000004u, isAnydirs, setAnydirs)                                     \
    BIT(0x00000008u, isRegex, setRegex)                                         \
    BIT(0x00000010u, isVerifyPayload, setVerifyPayload)                         \
    BIT(0x00000040u, isCopySymbolicLink, setCopySymbolicLink)                   \
    BIT(0x00000080u, isFollowSymbolicLink, setFollowSymbolicLink)               \
    BIT(0x00000100u, isNoCopyEmptyFile, setNoCopyEmptyFile)                     \
    BIT(0x00000200u, isNoCopyEmptyDirectory, setNoCopyEmptyDirectory)           \
    BIT(0x00000400u, isNoCopyFileStartInDot, setNoCopyFileStartInDot)           \
    BIT(0x00000800u, isNoCopyDirectoryStartInDot, setNoCopyDirectoryStartInDot) \
    BIT(0x00001000u, isCopyHidden, setCopyHidden)                               \
    BIT(0x00002000u, isCheckArchive, setCheckArchive)                           \
    BIT(0x00004000u, getNoDeadSymbolicLink, setNoDeadSymbolicLink)              \
    BIT(0x00008000u, isPreserveWin32ReadOnly, setPreserveWin32ReadOnly)         \
    BIT(0x00010000u, isUseProperCopyAndSync, setUseProperCopyAndSync)           \
    BIT(0x00080000u, isDereferenceSource, setDereferenceSource)                 \
    BIT(0x40000000u, isNoSessionIO, setNoSessionIO)

}  // namespace _zyr::driver::rop
