#pragma once
// Texts of rsync's options judged twice, by a real rsync and by ours: one
// row a text, the two verdicts, and why they differ where they differ on
// purpose.
#include <string>

#include "testsupport/TempDir.h"

namespace zyrtest {

struct RsyncTextRow {
    const char* option;  // rsync's option without its dashes ("chmod", "usermap", ...)
    const char* text;
    bool rsync;       // rsync accepts it
    bool ours;        // ours accepts it
    const char* why;  // why the two differ, empty when they agree
};

// Why our mode texts differ from rsync's --chmod, wherever they are read:
// the grammar is chmod's (several clauses in one item, several operators in
// a row, an operator before octal digits, a clause without an operator, a
// trailing comma that adds nothing, octal numbers of up to 16 bits).
extern const char* const MODES_WIDER;
extern const char* const MODES_ONE_PREFIX;
extern const char* const MODES_COPY_NEEDS_CLASS;

// rsync's verdict on a text: a dry run (rsync -rn) of a scratch tree with
// the text as its option succeeds without a name left unresolved.
class RsyncJudge {
public:
    // False when there is no rsync to ask.
    static bool available();
    RsyncJudge();
    bool accepts(const RsyncTextRow& row) const;

private:
    TempDir _scratch;
};

// Expects the two verdicts to be the row's, and a difference between the
// row's two columns to come with its reason.
void expectVerdicts(const RsyncTextRow& row, bool rsync, bool ours);

}  // namespace zyrtest
