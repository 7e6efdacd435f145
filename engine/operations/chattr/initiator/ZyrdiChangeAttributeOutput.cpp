/*
 * Turns the events of the owning side into text lines. The six switches go to the parameter file;
 * an ended file yields one record that goes to the result file and then either to the output log
 * or, as an escaped "CA" line, to the file-operation log.
 */
#include "engine/operations/chattr/initiator/ZyrdiChangeAttributeOutput.h"

#include "engine/operations/files/VuriSafeName.h"
#include "engine/operations/chattr/interaction/ZyrdrChangeAttributeOutput.h"

namespace _zyr::driver::chattr::initiator {

void ZyrdiChangeAttributeOutput::parameters(const bool (&switches)[6]) const {
    if (_parameter == nullptr) return;
    static constexpr const char* NAMES[6] = {"no_dereference",      "ignore_link", "recursive",
                                             "follow_cmd_link_dir", "follow_all",  "no_follow"};
    // The index i pairs both arrays, so NAMES keeps the caller's order: switches[2] true writes
    // "OPT recursive yes".
    for (int i = 0; i < 6; ++i) _write(_parameter, std::string("OPT ") + NAMES[i] + (switches[i] ? " yes" : " no"));
}

void ZyrdiChangeAttributeOutput::fileEnded(uint32_t sequence, const std::string& status, uint16_t reason,
                                           const std::string& specifier, const std::string& path, bool completed,
                                           bool modified) const {
    const std::string line = interaction::ZyrdrChangeAttributeOutputLog::line(status, reason, sequence, specifier);
    if (_result != nullptr) _write(_result, line);
    if (_fileOperation == nullptr || !completed) {
        _write(_output, line);
        return;
    }
    if (!modified) return;
    _writeFileOperation("CA " + VuriSafeName::escape(path));
}

}  // namespace _zyr::driver::chattr::initiator
