#pragma once
// The rsync-style output of a transfer command: the info and debug flag
// texts its switches make, and the process's output handler set up from
// them before the transfer starts.
#include <cstdint>
#include <string>

namespace zyr::_prop {
class ZyrTransferProperties;
}

namespace zyr::_spi {

// The verbosity's words ("v,", "vv,", "vvv," from 1, 2 and 3 or more),
// "stats2," with statistics ("stats3," above verbosity 1),
// "flist2,name,progress," with progress, then the transfer's own info
// flags.
std::string rsyncCompatibleInfoFlagText(uint8_t verbosity, bool stats, bool progress, const std::string& infoFlags);
// The verbosity's words, then the transfer's own debug flags.
std::string rsyncCompatibleDebugFlagText(uint8_t verbosity, const std::string& debugFlags);
// Sets the process's rsync-style output up from the transfer's log file,
// quiet switch, flag texts and human-readable switch; false when its log
// file cannot be opened.
bool setupRsyncCompatibleOutput(const _prop::ZyrTransferProperties& p);

}  // namespace zyr::_spi
