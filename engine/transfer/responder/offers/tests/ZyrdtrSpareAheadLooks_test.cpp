#include "engine/transfer/responder/offers/ZyrdtrSpareAheadLooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

using _zyr::driver::transfer::responder::ZyrdtrAheadLook;
using _zyr::driver::transfer::responder::ZyrdtrSpareAheadLooks;

namespace zyrdtr_spare_ahead_looks_test {

using Looks = std::vector<std::unique_ptr<ZyrdtrAheadLook>>;

std::set<const ZyrdtrAheadLook*> addressesOf(const Looks& looks) {
    std::set<const ZyrdtrAheadLook*> out;
    for (const auto& look : looks) out.insert(look.get());
    return out;
}

// The looks the judgement gives back come round to the looking-ahead
// thread, a run of 64 at a time: fewer stay with the judgement (which takes
// its own from them first) and the looking-ahead thread makes new ones
// meanwhile. A run the looking-ahead thread drops is kept for its next take.
TEST(ZyrdtrSpareAheadLooks, LooksGivenBackAreTakenAgainByEitherThread) {
    ZyrdtrSpareAheadLooks spare;
    Looks made;
    spare.take(64, made);
    ASSERT_EQ(made.size(), 64u);
    const auto first = addressesOf(made);
    ASSERT_EQ(first.size(), 64u);

    for (size_t i = 0; i < 63; ++i) spare.giveBackFromJudgement(std::move(made[i]));
    Looks ahead;
    spare.take(1, ahead);
    EXPECT_EQ(first.count(ahead[0].get()), 0u) << "63 looks stay with the judgement";
    const std::unique_ptr<ZyrdtrAheadLook> own = spare.takeForJudgement();
    EXPECT_EQ(first.count(own.get()), 1u) << "the judgement takes back one it kept";

    // The judgement now holds 62; with two more its run of 64 goes on.
    spare.giveBackFromJudgement(std::move(made[63]));
    spare.giveBackFromJudgement(std::move(ahead[0]));
    spare.giveBackFromJudgement(std::make_unique<ZyrdtrAheadLook>());
    Looks again;
    spare.take(64, again);
    ASSERT_EQ(again.size(), 64u);
    size_t kept = 0;
    for (const auto& look : again) kept += first.count(look.get());
    EXPECT_EQ(kept, 63u) << "the judgement's run reached the looking-ahead thread";

    const auto dropped = addressesOf(again);
    spare.giveBack(again);
    EXPECT_TRUE(again.empty());
    Looks taken;
    spare.take(64, taken);
    EXPECT_EQ(addressesOf(taken), dropped);
}

}  // namespace zyrdtr_spare_ahead_looks_test
