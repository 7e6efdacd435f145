#pragma once

#include "engine/transfer/files/ZyrdtFile.h"
#include "engine/transfer/reading/ZyrdtFileDigestRequests.h"

namespace _zyr::driver::transfer::responder {

// What the file digest calculator asks of the file responder: the files
// whose destination must be digested before their confirmation is judged.
// None comes once the transfer is aborted or every offer after the end is
// answered.
class ZyrdtrFileDigestRequests : public ZyrdtFileDigestRequests<ZyrdtFileRef> {};

}  // namespace _zyr::driver::transfer::responder
