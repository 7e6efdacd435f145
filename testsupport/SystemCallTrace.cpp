/*
 * Builds the strace command words and turns the files strace writes into lists of calls. readTrace
 * picks the files by their prefix and hands each line to parseLine, which splits it into name,
 * arguments and result; asOpen then brings the different open calls to one form whose flags
 * hasFlag can search.
 */
#include "testsupport/SystemCallTrace.h"

#include <filesystem>
#include <fstream>

#include "testsupport/RunCommand.h"

namespace zyrtest {

namespace {

// One line "name(arg, arg, ...) = result ..."; false for strace's own
// lines (exits, signals).
bool parseLine(const std::string& line, SystemCall& call) {
    const size_t open = line.find('(');
    if (open == std::string::npos || open == 0 || line[0] == '+' || line[0] == '-') return false;
    call = SystemCall{line.substr(0, open), {}, {}};
    // Only a comma outside quotes and brackets separates arguments. From openat(AT_FDCWD, "/a,b",
    // O_RDONLY) = 3 come three arguments, the second being "/a,b" with its quotes, and the result
    // 3.
    int depth = 0;
    bool quoted = false;
    std::string argument;
    size_t at = open + 1;
    for (; at < line.size(); ++at) {
        const char c = line[at];
        if (quoted) {
            argument += c;
            // The character after a backslash is taken along unexamined, so an escaped quote does
            // not end the string.
            if (c == '\\' && at + 1 < line.size()) {
                argument += line[++at];
            } else if (c == '"') {
                quoted = false;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' && depth == 0) {
            break;
        } else if (c == ')' || c == ']' || c == '}') {
            --depth;
        } else if (c == ',' && depth == 0) {
            call.arguments.push_back(argument);
            argument.clear();
            if (at + 1 < line.size() && line[at + 1] == ' ') ++at;
            continue;
        }
        argument += c;
    }
    if (!argument.empty()) call.arguments.push_back(argument);
    // The search starts where the arguments ended, so a "= " inside a path is not taken for the
    // result. A line cut short before its result is refused.
    const size_t equals = line.find("= ", at);
    if (equals == std::string::npos) return false;
    // The result stops at the first space: "= -1 ENOENT (No such file or directory)" gives "-1".
    const size_t end = line.find(' ', equals + 2);
    call.result = line.substr(equals + 2, end == std::string::npos ? std::string::npos : end - equals - 2);
    return true;
}

// The value of "key=" inside a structure argument such as openat2's.
std::string member(const std::string& structure, const std::string& key) {
    // From "{flags=O_RDONLY|O_CLOEXEC, mode=0}" the key "flags" gives "O_RDONLY|O_CLOEXEC"; the
    // value ends at the comma or the closing brace.
    const size_t at = structure.find(key + "=");
    if (at == std::string::npos) return std::string();
    const size_t from = at + key.size() + 1;
    const size_t end = structure.find_first_of(",}", from);
    return structure.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

}  // namespace

std::vector<std::string> traceWords(const std::string& prefix) {
    return {programPath("strace"), "-ff", "-qq", "-s", "512", "-e", "trace=%file,getrandom", "-o", prefix};
}

std::vector<std::vector<SystemCall>> readTrace(const std::string& prefix) {
    // The prefix needs a folder part: for a bare name parent_path is empty and directory_iterator
    // throws.
    const std::filesystem::path base(prefix);
    std::vector<std::vector<SystemCall>> threads;
    for (const auto& entry : std::filesystem::directory_iterator(base.parent_path())) {
        const std::string name = entry.path().filename().string();
        // The dot keeps out files of a longer prefix: "trace" takes "trace.123" but not
        // "trace2.123". The directory order is unspecified, so the position of a list does not
        // tell which thread started first.
        if (name.rfind(base.filename().string() + ".", 0) != 0) continue;
        std::ifstream in(entry.path());
        std::vector<SystemCall> calls;
        for (std::string line; std::getline(in, line);) {
            SystemCall call;
            if (parseLine(line, call)) calls.push_back(std::move(call));
        }
        threads.push_back(std::move(calls));
    }
    return threads;
}

std::string unquoted(const std::string& argument) {
    if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"')
        return argument.substr(1, argument.size() - 2);
    return argument;
}

bool hasFlag(const std::string& flags, const std::string& flag) {
    // Compares whole words between the bars, because a plain search would find O_DIRECT inside
    // O_DIRECTORY.
    for (size_t start = 0;;) {
        const size_t end = flags.find('|', start);
        if (flags.compare(start, end == std::string::npos ? std::string::npos : end - start, flag) == 0) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

bool asOpen(const SystemCall& call, OpenCall& open) {
    const auto& a = call.arguments;
    // A missing argument reads as empty, as the mode is for an open that creates nothing.
    const auto argument = [&a](size_t i) { return i < a.size() ? a[i] : std::string(); };
    if (call.name == "open" || call.name == "creat") {
        // creat has no flags argument; it stands for these three flags, and its mode comes second
        // instead of third.
        open = {unquoted(argument(0)), call.name == "creat" ? "O_WRONLY|O_CREAT|O_TRUNC" : argument(1),
                argument(call.name == "creat" ? 1 : 2)};
    } else if (call.name == "openat") {
        open = {unquoted(argument(1)), argument(2), argument(3)};
    } else if (call.name == "openat2") {
        open = {unquoted(argument(1)), member(argument(2), "flags"), member(argument(2), "mode")};
    } else {
        return false;
    }
    return true;
}

}  // namespace zyrtest
