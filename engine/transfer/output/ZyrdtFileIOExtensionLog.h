#pragma once

#include <cstdint>

#include "sefo/_std/log.h"

namespace _zyr::driver::transfer {

// The debug line of the file-I/O extension options held by options, whose
// fields carry their getters' names; step names what the line reports on.
template <typename Options>
void logFileIOExtension(const char* tag, int32_t line, const char* step, const Options& o) {
    _SEFOLogDebug(tag, 0, line,
                  "%s fio_ext[direct %d, laio %d[max_events %ld], local %d, remote %d, dynamic %d, local_align %lu, "
                  "remote_align %lu, align_io_threshold %lld, pre_alloc %d[unit %lld]]",
                  step, o.getFileIOExtensionDirect ? 1 : 0, o.getFileIOExtensionAsyncLinux ? 1 : 0,
                  static_cast<long>(o.getFileIOExtensionAsyncMaxEvents), o.getFileIOExtensionWorksOnLocal ? 1 : 0,
                  o.getFileIOExtensionWorksOnRemote ? 1 : 0, o.getFileIOExtensionWorksInDynamic ? 1 : 0,
                  static_cast<unsigned long>(o.getFileIOExtensionLocalAlignment),
                  static_cast<unsigned long>(o.getFileIOExtensionRemoteAlignment),
                  static_cast<long long>(o.getFileIOExtensionAlignmentIOThreshold),
                  static_cast<int>(o.getFileIOExtensionPreAllocation),
                  static_cast<long long>(o.getFileIOExtensionPreAllocationLength));
}

}  // namespace _zyr::driver::transfer
