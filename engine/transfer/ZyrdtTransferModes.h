#pragma once

#include <cstdint>

namespace _zyr::driver::transfer {

// The three modes of a transfer as the drivers see them. A value outside the
// names below can reach a driver from a peer and is kept as it came.
enum class ZyrdtCopyMode : uint32_t { ALLCOPY = 0, UPDATE = 1, DIFF = 2, DIFF_STRICT = 3, SYNC = 4 };
enum class ZyrdtOverwriteMode : uint32_t { CONFIRM = 0, FORCE = 1, RENAME = 2, MOVE = 3, SYNC = 4 };
enum class ZyrdtFailActionMode : uint32_t { HALT = 0, SKIP = 1, HALT_EX = 2 };

}  // namespace _zyr::driver::transfer
