/*
 * Asks the installed rsync whether it takes an option text, and checks that verdict and ours
 * against a table row.
 */
#include "testsupport/RsyncTexts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testsupport/RunCommand.h"

namespace zyrtest {

const char* const MODES_WIDER = "the mode grammar is chmod's, wider than rsync's";
const char* const MODES_ONE_PREFIX = "a second D or F prefix is a mistake, not a repeat";
const char* const MODES_COPY_NEEDS_CLASS = "copying a class needs a class to copy into";

bool RsyncJudge::available() {
    return haveProgram("rsync");
}

RsyncJudge::RsyncJudge() {
    ::mkdir(_scratch.file("src").c_str(), 0755);
    _scratch.write("src/f", "f\n");
}

bool RsyncJudge::accepts(const RsyncTextRow& row) const {
    const auto run = runCommand({"rsync", "-rn", std::string("--") + row.option + "=" + row.text,
                                 _scratch.file("src") + "/", _scratch.file("dst") + "/"});
    // An unresolved name may leave the exit status at 0, so the error text is searched as well.
    return run.status == 0 && run.err.find("Unknown") == std::string::npos;
}

void expectVerdicts(const RsyncTextRow& row, bool rsync, bool ours) {
    SCOPED_TRACE(std::string(row.option) + " \"" + row.text + "\"");
    // Columns true and false need a non-empty why; two equal columns need an empty one. why must
    // not be null.
    EXPECT_EQ(row.rsync != row.ours, row.why[0] != '\0') << "a difference needs its reason";
    EXPECT_EQ(rsync, row.rsync);
    EXPECT_EQ(ours, row.ours);
}

}  // namespace zyrtest
