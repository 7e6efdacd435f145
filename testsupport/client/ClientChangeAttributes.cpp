#include "testsupport/client/ClientChangeAttributes.h"

#include <sys/stat.h>

#include <charconv>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>

#include "engine/runtime/owners-and-modes/ZyruUnixModeModifierList.h"
#include "engine/tools-api/ZyrTerminal.h"
#include "engine/tools-api/ZyrTerminalOperation.h"
#include "engine/tools-api/settings/ZyrFileOperationCommandProperties.h"
#include "engine/tools-api/settings/ZyrTerminalChangeAttributeOperationProperties.h"
#include "testsupport/client/ClientCommand.h"
#include "testsupport/client/ClientResultLines.h"

namespace zyrtest {

namespace {

// The result records a change of attributes wrote to the terminal's output
// log from offset from on ("%s %04X CA %08X %s": status, reason, sequence,
// path), printed in the order of their sequences.
void printRecords(const std::string& outputLog, std::streamoff from) {
    std::ifstream in(outputLog);
    in.seekg(from);
    ClientResultLines lines;
    constexpr size_t KIND = 7, SEQUENCE = 11, PATH = 20;
    for (std::string record; std::getline(in, record);) {
        if (record.size() < PATH || record.compare(KIND, 4, " CA ") != 0) continue;
        lines.put(static_cast<uint32_t>(std::stoul(record.substr(SEQUENCE, 8), nullptr, 16)), record);
    }
    lines.print();
}

// Where the output log ends now.
std::streamoff endOf(const std::string& outputLog) {
    struct stat st {};
    return ::stat(outputLog.c_str(), &st) == 0 ? st.st_size : 0;
}

}  // namespace

bool ClientChangeAttributes::isVerb(const char* word) {
    return std::strcmp(word, "chmod") == 0 || std::strcmp(word, "chown") == 0 || std::strcmp(word, "chgrp") == 0;
}

bool ClientChangeAttributes::_setId(const std::string& text, bool& given, bool& byNumber, uint32_t& number,
                                    std::string& name) {
    given = !text.empty();
    if (!given) return true;
    byNumber = text.find_first_not_of("0123456789") == std::string::npos;
    if (!byNumber) {
        name = text;
        return true;
    }
    // Digits are an id, refused when it does not fit.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

bool ClientChangeAttributes::setOperands(const char* verb, const std::vector<std::string>& operands) {
    _chmod = std::strcmp(verb, "chmod") == 0;
    auto it = operands.begin();
    for (; it != operands.end() && it->size() >= 2 && (*it)[0] == '-'; ++it) {
        if (*it == "--") {
            ++it;
            break;
        }
        // "-rwx" and the like are chmod modes, not flags.
        if (it->find_first_not_of("RHLPh", 1) != std::string::npos) break;
        for (size_t i = 1; i < it->size(); ++i) {
            const char flag = (*it)[i];
            if (flag == 'R') _recursive = true;
            if (flag == 'h') _noDereference = true;
            if (flag == 'H' || flag == 'L' || flag == 'P') _follow = flag;
        }
    }
    if (it == operands.end()) return false;
    const std::string change = *it++;
    // A request that changes nothing cannot travel: the accepting side
    // refuses an opening REQUEST without a mode or an owner.
    if (change.empty()) return false;
    if (_chmod) {
        if (change.find_first_not_of("01234567") == std::string::npos && change.size() <= 4) {
            _modeByNumber = true;
            _mode = static_cast<uint32_t>(std::stoul(change, nullptr, 8));
        } else {
            try {
                _zyr::util::ZyruUnixModeModifierList::validate(change, false);
            } catch (const std::exception&) {
                return false;
            }
            _modeText = change;
        }
    } else if (std::strcmp(verb, "chgrp") == 0) {
        if (!_setId(change, _group, _groupByNumber, _gid, _groupName)) return false;
    } else {
        const size_t colon = change.find_first_of(":.");
        if (!_setId(change.substr(0, colon), _owner, _ownerByNumber, _uid, _ownerName)) return false;
        if (colon != std::string::npos && !_setId(change.substr(colon + 1), _group, _groupByNumber, _gid, _groupName))
            return false;
        if (!_owner && !_group) return false;
    }
    _paths.assign(it, operands.end());
    return !_paths.empty();
}

template <class Settings>
void ClientChangeAttributes::_fill(Settings& p) const {
    p.setRecursive(_recursive);
    p.setNoDereference(_noDereference);
    // chmod leaves links met in a walk alone unless asked for links
    // themselves; chown and chgrp walk into no linked directory by default.
    p.setIgnoreLink(_chmod && !_noDereference);
    const char follow = _follow != 0 || _chmod ? _follow : 'P';
    p.setFollowCmdLinkDir(follow == 'H');
    p.setFollowAll(follow == 'L');
    p.setNoFollow(follow == 'P');
    p.setUsingModeSubstitute(_modeByNumber);
    p.setModesSubstitute(_mode);
    p.setModeModifiers(_modeText);
    p.setUsingOwnerUidNumber(_owner && _ownerByNumber);
    p.setUsingOwnerUidString(_owner && !_ownerByNumber);
    p.setUidNumber(_uid);
    p.setUidString(_ownerName);
    p.setUsingOwnerGidNumber(_group && _groupByNumber);
    p.setUsingOwnerGidString(_group && !_groupByNumber);
    p.setGidNumber(_gid);
    p.setGidString(_groupName);
    for (const std::string& path : _paths) p.addPath(path);
}

uint16_t ClientChangeAttributes::run(ClientCommand& command) const {
    const std::streamoff from = endOf(command.outputLog());
    return command.run<zyr::command::ZyrChangeAttributeCommandProperties>(
        [this](auto& p) { _fill(p); }, [](auto&) {}, [&] { printRecords(command.outputLog(), from); });
}

uint16_t ClientChangeAttributes::runOn(zyr::terminal::ZyrTerminal& terminal, size_t line,
                                       const std::string& outputLog) const {
    zyr::terminal::ZyrTerminalChangeAttributeOperationProperties p;
    _fill(p);
    const std::streamoff from = endOf(outputLog);
    std::unique_ptr<zyr::terminal::ZyrTerminalOperation> operation(terminal.createOperation(p));
    return executePrinting(std::move(operation), line, [&] { printRecords(outputLog, from); });
}

}  // namespace zyrtest
