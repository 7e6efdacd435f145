#include "engine/session/filter/ZyrpSessionCompressor.h"

#include <gtest/gtest.h>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/ZyrpException.h"

namespace {

using _zyr::proto::ZyrpException;
using _zyr::proto::filter::ZyrpSessionCompressor;
using _zyr::proto::msg::ZyrpReasonCodes;

struct OfferCase {
    uint8_t algorithm;
    uint16_t level;
    bool asked;
    bool accepted;
    bool refused;
};

// Deflate is taken at any level; an algorithm this side does not know is
// passed over, unless the peer asked for compression at a level this side
// knows, which is refused.
TEST(ZyrpSessionCompressor, AcceptsOffersOfDeflateAndRefusesUnknownAlgorithmsAtKnownLevels) {
    const OfferCase cases[] = {
        {0x80, 0x0001, true, true, false},  {0x80, 0x0000, false, true, false},  {0x40, 0x0004, true, false, true},
        {0x40, 0x0400, true, false, true},  {0x40, 0x0004, false, false, false}, {0x40, 0x0800, true, false, false},
        {0x40, 0x0006, true, false, false}, {0x00, 0x0004, true, false, false},
    };
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int{c.algorithm} << "/" << c.level << "/" << c.asked);
        if (c.refused) {
            try {
                ZyrpSessionCompressor::acceptsOffer(c.algorithm, c.level, c.asked);
                ADD_FAILURE() << "accepted";
            } catch (const ZyrpException& e) {
                EXPECT_EQ(e.getReason(), ZyrpReasonCodes::REASON_UNKNOWN_COMPR);
            }
        } else {
            EXPECT_EQ(ZyrpSessionCompressor::acceptsOffer(c.algorithm, c.level, c.asked), c.accepted);
        }
    }
}

}  // namespace
