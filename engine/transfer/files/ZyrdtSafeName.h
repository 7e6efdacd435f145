#pragma once
// The transfer's name for the escaping of peer and file-system names that
// every operation shares.
#include "engine/operations/files/VuriSafeName.h"

namespace _zyr::driver::transfer {

using ZyrdtSafeName = _zyr::driver::VuriSafeName;

// A name as a log line shows it.
inline std::string safe(std::string_view text) {
    return ZyrdtSafeName::escape(text);
}

}  // namespace _zyr::driver::transfer
