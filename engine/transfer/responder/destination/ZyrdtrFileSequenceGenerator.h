#pragma once

#include "engine/operations/files/VuriOperationFileSequenceGenerator.h"

namespace _zyr::driver::transfer::responder {

// The sequences the receiving side gives the files it finds itself:
// 0x80000001 up to 0xFFFFFFFF, then 0x80000001 again, so that they never
// meet the sending side's, which run from 1 without the prefix.
class ZyrdtrFileSequenceGenerator : public VuriOperationFileSequenceGenerator {
public:
    ZyrdtrFileSequenceGenerator() : VuriOperationFileSequenceGenerator(0x7FFFFFFF, 0x80000000) {}
};

}  // namespace _zyr::driver::transfer::responder
