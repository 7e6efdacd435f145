#include "sefo/_std/umask/umask.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

mode_t currentUmask() {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

}  // namespace

// One test so that the "nothing set yet" answers are seen before any call.
TEST(Umask, ValuesAndExtras) {
    EXPECT_EQ(Sefo_umask_get(), 0);
    EXPECT_FALSE(Sefo_umask_has_extras());
    EXPECT_FALSE(Sefo_umask_has_extra_fumask());
    EXPECT_FALSE(Sefo_umask_has_extra_dumask());
    EXPECT_EQ(Sefo_umask_get_extra_fumask(), 0);
    EXPECT_EQ(Sefo_umask_get_extra_dumask(), 0);

    EXPECT_EQ(Sefo_umask_set_extras(077, 0), 0);
    EXPECT_TRUE(Sefo_umask_has_extras());
    EXPECT_TRUE(Sefo_umask_has_extra_fumask());
    EXPECT_FALSE(Sefo_umask_has_extra_dumask());
    EXPECT_EQ(Sefo_umask_get_extra_fumask(), 077);
    Sefo_umask_set_extras(0, 022);
    EXPECT_TRUE(Sefo_umask_has_extras());
    EXPECT_TRUE(Sefo_umask_has_extra_dumask());
    EXPECT_EQ(Sefo_umask_get_extra_dumask(), 022);
    Sefo_umask_clear_extras();
    EXPECT_FALSE(Sefo_umask_has_extras());
    EXPECT_FALSE(Sefo_umask_has_extra_fumask());
    EXPECT_FALSE(Sefo_umask_has_extra_dumask());

    const mode_t before = currentUmask();
    Sefo_umask_save_given(027);
    EXPECT_EQ(Sefo_umask_get(), 027);
    EXPECT_EQ(currentUmask(), before);
}

TEST(Umask, SaveReadsTheProcessUmaskAndLeavesIt) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::umask(0037);
        Sefo_umask_save();
        ::_exit(Sefo_umask_get() == 0037 && currentUmask() == 0037 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The process umask is read once while none was saved; a saved one (as the
// privilege separation saves the user's) answers from then on.
TEST(Umask, ProcessUmaskReadOnceThenTheSavedOne) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::umask(0027);
        uint16_t first = 0, second = 0, saved = 0;
        const bool read = Sefo_umask_process(&first);
        ::umask(0002);  // not through the saving: not seen
        Sefo_umask_process(&second);
        Sefo_umask_save_given(0077);
        Sefo_umask_process(&saved);
        ::_exit(read && first == 0027 && second == 0027 && saved == 0077 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
