#pragma once

#include "engine/transfer/responder/destination/ZyrdtrFile.h"

namespace _zyr::driver::transfer::responder {

class ZyrdtrManager;

// How the transfer's files are written, from the manager's settings: for
// the data chunk writer, and for the file responder's wait for the lock of
// a file before its go (ZyrdtrFile::lockAhead). The manager must outlive
// it (the lock waits end at its stop).
ZyrdtrFile::WriterSetup writerSetupOf(const ZyrdtrManager& manager);

}  // namespace _zyr::driver::transfer::responder
