#pragma once

#include "engine/transfer/reading/ZyrdtFileDigestRequests.h"
#include "engine/transfer/initiator/sources/ZyrdtiFile.h"

namespace _zyr::driver::transfer::initiator {

// What the file digest calculator asks of the file requester: the files
// whose digest must be sent before they are confirmed. None comes once the
// transfer is aborted or the finder and the requester have both finished.
class ZyrdtiFileDigestRequests : public ZyrdtFileDigestRequests<ZyrdtiFileRef> {};

}  // namespace _zyr::driver::transfer::initiator
