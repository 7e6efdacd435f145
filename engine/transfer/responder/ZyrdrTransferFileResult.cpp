#include "engine/transfer/responder/ZyrdrTransferFileResult.h"

namespace _zyr::driver::transfer::responder {

ZyrdrTransferFileResult::~ZyrdrTransferFileResult() = default;

}  // namespace _zyr::driver::transfer::responder
