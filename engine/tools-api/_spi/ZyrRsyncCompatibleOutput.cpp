#include "engine/tools-api/_spi/ZyrRsyncCompatibleOutput.h"

#include "engine/tools-api/_prop/ZyrTransferProperties.h"
#include "engine/transfer/output/ZyrRsyncCompatLogHandler.h"
#include "engine/transfer/output/ZyrRsyncCompatibleLogFlags.h"

namespace zyr::_spi {

namespace {

const char* verbosityWords(uint8_t verbosity) {
    if (verbosity >= 3) return "vvv,";
    if (verbosity == 2) return "vv,";
    if (verbosity == 1) return "v,";
    return "";
}

}  // namespace

std::string rsyncCompatibleInfoFlagText(uint8_t verbosity, bool stats, bool progress, const std::string& infoFlags) {
    std::string text = verbosityWords(verbosity);
    if (stats) text += verbosity > 1 ? "stats3," : "stats2,";
    if (progress) text += "flist2,name,progress,";
    return text + infoFlags;
}

std::string rsyncCompatibleDebugFlagText(uint8_t verbosity, const std::string& debugFlags) {
    return verbosityWords(verbosity) + debugFlags;
}

bool setupRsyncCompatibleOutput(const _prop::ZyrTransferProperties& p) {
    const uint8_t verbosity = p.getSyncExRsyncCompatibleLogVerbosity();
    const std::string info =
        rsyncCompatibleInfoFlagText(verbosity, p.isSyncExRsyncCompatibleLogStats(),
                                    p.isSyncExRsyncCompatibleLogProgress(), p.getSyncExRsyncCompatibleLogInfoFlags());
    const std::string debug = rsyncCompatibleDebugFlagText(verbosity, p.getSyncExRsyncCompatibleLogDebugFlags());
    return ZYRRsyncCompatLogHandlerSetup(
        p.getSyncExRsyncCompatibleLogFile().c_str(), p.isSyncExRsyncCompatibleLogQuiet(),
        ZYRRsyncCompatibleLogInfoFlagsLoad(info.c_str()), ZYRRsyncCompatibleLogDebugFlagsLoad(debug.c_str()),
        p.isSyncExRsyncCompatibleLogHumanReadable());
}

}  // namespace zyr::_spi
