#pragma once

#include "engine/transfer/responder/offers/ZyrdtrFileValidation.h"

namespace _zyr::driver::transfer {
class ZyrdtFile;
}

namespace _zyr::driver::transfer::responder {

class ZyrdtrManager;

// The receiving side's two questions about an offered file, gathered from
// the file's record (the size and time the sending side announced, the
// destination's attributes) and asked through the manager. A failure while
// gathering becomes a VuriException with the failure as its cause.
class ZyrdtrFileQuestions {
public:
    // Whether the existing destination may be overwritten.
    static bool requestConfirmUI(ZyrdtrManager& manager, ZyrdtFile& file, const ZyrdtrDestinationKind& destination);
    // Whether the offer passes the application's file filter.
    static bool requestConfirmFF(ZyrdtrManager& manager, ZyrdtFile& file, const ZyrdtrFileOffer& offer,
                                 const ZyrdtrDestinationKind& destination);
};

}  // namespace _zyr::driver::transfer::responder
