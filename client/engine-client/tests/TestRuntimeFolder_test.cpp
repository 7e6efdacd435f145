// The engine client meets the engine on the local socket in the user's
// runtime folder: in a test that is the test's private one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QByteArray>
#include <climits>

#include "zyrtpipc/local_socket.h"

namespace {

TEST(TestRuntimeFolder, TheEnginesSocketIsInTheTestsPrivateRuntimeFolder) {
    char folder[PATH_MAX];
    int made = 0;
    ASSERT_EQ(ZYRTPIPC_GetLocalSocketFolder(folder, sizeof folder, &made), 0);
    EXPECT_EQ(made, 0);
    char path[256];
    ASSERT_EQ(ZYRTPIPC_GetLocalSocketPath(folder, ::getpid(), path, sizeof path), 0);
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    ASSERT_FALSE(runtime.isEmpty());
    EXPECT_TRUE(QByteArray(path).startsWith(runtime + "/")) << path;
}

}  // namespace
