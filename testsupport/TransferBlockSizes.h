#pragma once
// The block sizes the tools API gives a transfer by default, for the test
// programs that make an operation's options themselves: a 1 GiB buffer,
// header blocks from 4 KiB to 10 MiB, content blocks from 512 KiB to
// 100 MiB and at most 50 files a message.
#include "engine/operations/endpoint/properties/ZyrnProperties.h"

namespace zyrtest {

inline void applyTransferBlockSizes(_zyr::node::ZyrnProperties& p) {
    p.setBufferSize(1073741824);
    p.setInitialHeaderBlockSize(4096);
    p.setInitialContentBlockSize(524288);
    p.setMaximumHeaderBlockSize(10485760);
    p.setMaximumContentBlockSize(104857600);
    p.setMaximumNumberOfFilesOnce(50);
}

}  // namespace zyrtest
