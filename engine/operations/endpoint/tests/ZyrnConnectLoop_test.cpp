// The connect loop's reading of each outcome.
#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "engine/operations/endpoint/ZyrnConnectLoop.h"

namespace zyrn_connect_loop_test {

using _zyr::node::connectWithin;

// A connect that is under way from its start and then reports the given
// outcomes, one a slice.
struct ScriptedConnect {
    int start() {
        errno = EINPROGRESS;
        return -1;
    }
    int wait(int) { return 1; }
    int outcome() { return outcomes.at(asked++); }
    std::vector<int> outcomes;
    size_t asked = 0;
};

const _zyr::node::ZyrnConnectTexts TEXTS = {"test", "error (sock=%d, errno=%d).", "stopped (sock=%d, signum=%d).",
                                            "timed out (sock=%d, elapsed=%lld sec)."};

// An outcome that says the connect is still pending (a Kelv connect asked
// again before its handshake is done) is waited for, not taken as the end;
// the first decided outcome ends the loop.
TEST(ZyrnConnectLoop, APendingOutcomeIsWaitedForAndTheFirstDecidedOneEndsTheLoop) {
    struct Case {
        std::vector<int> outcomes;
        int result;
        int error;
    };
    for (const Case& c : {Case{{EALREADY, EINPROGRESS, EAGAIN, 0}, 0, 0},
                          Case{{EINPROGRESS, ECONNREFUSED}, -1, ECONNREFUSED}, Case{{ETIMEDOUT}, -1, ETIMEDOUT}}) {
        ScriptedConnect connect{c.outcomes};
        int error = 0;
        EXPECT_EQ(connectWithin(connect, 3, 30, 1, TEXTS, &error), c.result);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(connect.asked, c.outcomes.size());
    }
}

}  // namespace zyrn_connect_loop_test
