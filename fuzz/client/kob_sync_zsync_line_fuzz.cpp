// The zsync option line of a synchronisation run is the user's text, and
// also comes from stored runs that any program may have written: whether a
// run may start and every option's question are answered without failing,
// and no option the line does not hold has a value.
#include <QString>
#include <cstdlib>

#include "client/sync/VeskSyncZsyncOptionParser.h"
#include "fuzz/KobTextFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using P = VeskSyncZsyncOptionParser;
    const QString line = kobfuzz::quietTextOf(data, size);
    P::canRun(line);
    for (const QString* option :
         {&P::ZSYNC_OPT_LINKS_, &P::ZSYNC_OPT_SAFE_LINKS_, &P::ZSYNC_OPT_COPY_LINKS_, &P::ZSYNC_OPT_COPY_DIRLINKS_,
          &P::ZSYNC_OPT_COPY_UNSAFE_LINKS_, &P::ZSYNC_OPT_PERMS_, &P::ZSYNC_OPT_EXEC_, &P::ZSYNC_OPT_OWNER_,
          &P::ZSYNC_OPT_GROUP_, &P::ZSYNC_OPT_DEV_, &P::ZSYNC_OPT_SPEC_, &P::ZSYNC_OPT_NUMID_, &P::ZSYNC_OPT_CHMOD_,
          &P::ZSYNC_OPT_USERMAP_, &P::ZSYNC_OPT_GROUPMAP_, &P::ZSYNC_OPT_CHOWN_}) {
        const bool held = P::hasSwitch(line, *option);
        const QString value = P::valueOf(line, *option);
        // No option is held with a value where the line holds it not.
        if (!held && !value.isNull()) abort();
    }
    return 0;
}
