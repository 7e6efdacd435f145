#pragma once

#include <cstdint>

namespace fs {

// The bits of KobZyrTransferOptions' flag word. An upload's or download's
// bits and a synchronisation's reuse the same values for other meanings, so
// each kind names its own; the word stays in the client (the engine's
// request is filled from it field by field).
namespace copy_flags {
inline constexpr uint32_t kAskBeforeOverwrite = 0x1;
// Each file is written under a temporary name and renamed at its end.
inline constexpr uint32_t kTemporaryFile = 0x2;
inline constexpr uint32_t kFileFilter = 0x4;
// A folder among the sources: the engine lists ahead, as the total is not
// known up front.
inline constexpr uint32_t kListAhead = 0x8;
inline constexpr uint32_t kHiddenFiles = 0x10;
inline constexpr uint32_t kSystemFiles = 0x20;
inline constexpr uint32_t kCopySymbolicLinks = 0x40;
inline constexpr uint32_t kFollowSymbolicLinks = 0x80;
inline constexpr uint32_t kSkipZyrFiles = 0x100;
}  // namespace copy_flags

// A synchronisation's bits, most of them one rsync option each.
namespace sync_flags {
inline constexpr uint32_t kSizeOnly = 0x2;
inline constexpr uint32_t kExistingOnly = 0x4;
inline constexpr uint32_t kDelete = 0x8;
// The run only lists what it would do.
inline constexpr uint32_t kListingOnly = 0x10;
inline constexpr uint32_t kUpdate = 0x20;
inline constexpr uint32_t kIgnoreTimes = 0x40;
inline constexpr uint32_t kChecksum = 0x80;
inline constexpr uint32_t kIgnoreExisting = 0x100;
inline constexpr uint32_t kNoEmptyDirs = 0x200;
inline constexpr uint32_t kInPlace = 0x400;
inline constexpr uint32_t kPartial = 0x800;
inline constexpr uint32_t kListAhead = 0x1000;
inline constexpr uint32_t kHiddenFiles = 0x2000;
inline constexpr uint32_t kSystemFiles = 0x4000;
inline constexpr uint32_t kLinks = 0x8000;
inline constexpr uint32_t kSafeLinks = 0x10000;
inline constexpr uint32_t kCopyLinks = 0x20000;
inline constexpr uint32_t kCopyDirLinks = 0x40000;
inline constexpr uint32_t kCopyUnsafeLinks = 0x80000;
inline constexpr uint32_t kTimes = 0x100000;
inline constexpr uint32_t kOmitDirTimes = 0x200000;
inline constexpr uint32_t kOmitLinkTimes = 0x400000;
inline constexpr uint32_t kBackup = 0x800000;
inline constexpr uint32_t kPerms = 0x1000000;
inline constexpr uint32_t kExecutability = 0x2000000;
inline constexpr uint32_t kOwner = 0x4000000;
inline constexpr uint32_t kGroup = 0x8000000;
inline constexpr uint32_t kDevices = 0x10000000;
inline constexpr uint32_t kSpecials = 0x20000000;
inline constexpr uint32_t kNumericIds = 0x40000000;
}  // namespace sync_flags

}  // namespace fs
