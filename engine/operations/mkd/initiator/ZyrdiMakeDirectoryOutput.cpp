/*
 * Formats the owning side's lines and passes them to the script files and logs that are set,
 * taking the record's layout from ZyrdrMakeDirectoryOutputLog::line so that both classes print it
 * alike.
 */
#include "engine/operations/mkd/initiator/ZyrdiMakeDirectoryOutput.h"

#include "engine/operations/files/VuriSafeName.h"
#include "engine/operations/mkd/interaction/ZyrdrMakeDirectoryOutput.h"

namespace _zyr::driver::mkd::initiator {

void ZyrdiMakeDirectoryOutput::parameters(bool parents) const {
    if (_parameter != nullptr) _write(_parameter, std::string("OPT parents ") + (parents ? "yes" : "no"));
}

void ZyrdiMakeDirectoryOutput::directory(uint32_t index, const std::string& path) const {
    _writeParameterPath("DIR", index, path);
}

std::string ZyrdiMakeDirectoryOutput::record(const std::string& status, uint16_t reason, uint32_t sequence,
                                             const std::string& path) {
    return interaction::ZyrdrMakeDirectoryOutputLog::line(status, reason, sequence, path);
}

void ZyrdiMakeDirectoryOutput::directoryCreated(const std::string& path) const {
    if (_fileOperation != nullptr) _writeFileOperation("DirectoryCreated[DC] " + VuriSafeName::escape(path));
}

void ZyrdiMakeDirectoryOutput::directoryEnded(uint32_t sequence, const std::string& status, uint16_t reason,
                                              const std::string& specifier, const std::string& path, bool completed,
                                              bool created) const {
    // The record names the path as it was given, the file-operation lines below the resolved one.
    const std::string line = record(status, reason, sequence, specifier);
    if (_result != nullptr) _write(_result, line);
    // Without a file-operation log each record goes to the output log. With one, a directory that
    // did not complete still goes there, while a completed one gets a DC line if it was made and
    // nothing in either log if it existed before.
    if (_fileOperation == nullptr || !completed) {
        _write(_output, line);
        return;
    }
    if (created) _writeFileOperation("DC " + VuriSafeName::escape(path));
}

}  // namespace _zyr::driver::mkd::initiator
