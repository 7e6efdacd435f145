/*
 * Gives the virtual destructor its one out-of-line definition, outside the header.
 */
#include "engine/transfer/responder/output/ZyrdrTransferFileResult.h"

namespace _zyr::driver::transfer::responder {

ZyrdrTransferFileResult::~ZyrdrTransferFileResult() = default;

}  // namespace _zyr::driver::transfer::responder
