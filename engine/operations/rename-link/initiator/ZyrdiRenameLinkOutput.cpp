/*
 * Formats the owning side's lines and routes them to the parameter file, the result file, the
 * file-operation log and the output log. The first three are optional: where the handler is null,
 * their lines are skipped. The kind picks the wording, and record builds the result line that
 * fileCompleted and fileEnded share.
 */
#include "engine/operations/rename-link/initiator/ZyrdiRenameLinkOutput.h"

#include <cstdio>
#include <span>

#include "engine/operations/files/VuriSafeName.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::renamelink::initiator {

using B = VuriRenameLinkOptionBits;

namespace {
const char* yesNo(bool on) {
    return on ? "yes" : "no";
}
}  // namespace

void ZyrdiRenameLinkOutput::parameters(const std::function<bool(uint32_t)>& hasOption,
                                       bool destinationAsDirectory) const {
    if (_parameter == nullptr) return;
    struct Option {
        const char* name;
        uint32_t bit;
    };
    static constexpr Option RENAME[] = {
        {"force", B::FORCE_}, {"interactive", B::INTERACTIVE_}, {"no_overwrite", B::NO_OVERWRITE_}};
    static constexpr Option LINK[] = {
        {"force", B::FORCE_},       {"interactive", B::INTERACTIVE_}, {"no_dereference", B::NO_DEREFERENCE_},
        {"symbolic", B::SYMBOLIC_}, {"logical", B::LOGICAL_},         {"physical", B::PHYSICAL_}};
    // The two tables differ in length and so in type; a span lets one loop serve both, in table
    // order.
    const std::span<const Option> options =
        _kind == VuriRenameLinkKind::RENAME ? std::span<const Option>(RENAME) : std::span<const Option>(LINK);
    for (const Option& option : options)
        _write(_parameter, std::string("OPT ") + option.name + " " + yesNo(hasOption(option.bit)));
    // The two lines are always opposites: a directory gives dest_dir yes and no_dest_dir no.
    _write(_parameter, std::string("OPT dest_dir ") + yesNo(destinationAsDirectory));
    _write(_parameter, std::string("OPT no_dest_dir ") + yesNo(!destinationAsDirectory));
}

void ZyrdiRenameLinkOutput::destination(const std::string& path) const {
    if (_parameter == nullptr) return;
    _write(_parameter,
           std::string(_kind == VuriRenameLinkKind::RENAME ? "DST " : "LINK_NAME/DIR ") + VuriSafeName::escape(path));
}

void ZyrdiRenameLinkOutput::source(uint32_t index, const std::string& path) const {
    if (_parameter == nullptr) return;
    std::string head = _kind == VuriRenameLinkKind::RENAME ? "SRC" : "TARGET";
    // A lone path has no number, as in SRC /a; two give SRC0 /a and SRC1 /b, counted from 0 like
    // the index addSource sets.
    if (_numberOfPaths >= 2) head += std::to_string(index);
    _write(_parameter, head + " " + VuriSafeName::escape(path));
}

std::string ZyrdiRenameLinkOutput::record(const std::string& status, uint16_t reason, uint32_t sequence,
                                          const std::string& path) const {
    char head[64];
    // File 1 of a rename that went well gives OK 0000 FM 00000001 and then its path, which is
    // appended outside the buffer so that its length is not cut.
    std::snprintf(head, sizeof head, "%s %04X %s %08X ", status.c_str(), reason,
                  _kind == VuriRenameLinkKind::RENAME ? "FM" : "FL", sequence);
    return head + VuriSafeName::escape(path);
}

void ZyrdiRenameLinkOutput::fileDone(const std::string& from, const std::string& to, bool symbolic) const {
    if (_fileOperation == nullptr) return;
    const std::string paths = VuriSafeName::escape(from) + " " + VuriSafeName::escape(to);
    if (_kind == VuriRenameLinkKind::RENAME)
        _writeFileOperation("FileRenamed[FM] " + paths);
    else
        _writeFileOperation(std::string(symbolic ? "SymbolicLinkCreated" : "LinkCreated") + "[FL] " + paths);
}

void ZyrdiRenameLinkOutput::fileCompleted(uint32_t sequence, const std::string& path, bool done,
                                          const std::string& from, const std::string& to, bool symbolic) const {
    const std::string line = record("OK", 0, sequence, path);
    if (_result != nullptr) _write(_result, line);
    // Without a file-operation log the record goes to the output log, done or not; with one, only
    // a file marked done gets a line, and it goes there instead.
    if (_fileOperation == nullptr) {
        _write(_output, line);
        return;
    }
    if (!done) return;
    const std::string paths = VuriSafeName::escape(from) + " " + VuriSafeName::escape(to);
    // A symbolic link gives FL S /a /b, a hard one FL H /a /b.
    if (_kind == VuriRenameLinkKind::RENAME)
        _writeFileOperation("FM " + paths);
    else
        _writeFileOperation(std::string("FL ") + (symbolic ? "S " : "H ") + paths);
}

void ZyrdiRenameLinkOutput::fileEnded(uint32_t sequence, const std::string& status, uint16_t reason,
                                      const std::string& path) const {
    const std::string line = record(status, reason, sequence, path);
    if (_result != nullptr) _write(_result, line);
    // Unlike a completion, this reaches the output log even when there is a file-operation log,
    // which gets no line here.
    _write(_output, line);
}

}  // namespace _zyr::driver::renamelink::initiator
