#include "testsupport/FileTree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "testsupport/RunCommand.h"

namespace zyrtest {

void makeFileTree(const std::string& root) {
    for (const char* dir : {"", "/sub", "/sub/deeper", "/empty"}) ::mkdir((root + dir).c_str(), 0755);
    const auto write = [&](const std::string& name, size_t size) {
        std::ofstream out(root + "/" + name, std::ios::binary);
        for (size_t i = 0; i < size; ++i) out.put(static_cast<char>((i * 131 + name.size()) & 0xFF));
    };
    write("a.txt", 1000);
    write("empty.bin", 0);
    write("sub/b.bin", 3 * 1024 * 1024 + 17);
    write("sub/deeper/c", 65536);
    if (::symlink("sub/b.bin", (root + "/link").c_str()) != 0) throw std::runtime_error("cannot make the link");
    // Times long past, so that one not kept cannot pass for one kept.
    if (runCommand({"find", root, "-exec", "touch", "-h", "-d", "@1000000000", "{}", "+"}).status != 0) {
        throw std::runtime_error("cannot set the times");
    }
}

void makePatternFile(const std::string& path, uint64_t size, uint64_t seed) {
    constexpr size_t BLOCK_WORDS = 1 << 17;  // 1 MiB
    std::vector<uint64_t> block(BLOCK_WORDS);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    uint64_t word = 0;
    for (uint64_t left = size; left > 0;) {
        for (uint64_t& w : block) {
            // splitmix64 of the word's index, apart for every seed
            uint64_t z = (seed << 40) + word++ * 0x9E3779B97F4A7C15ULL;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            w = z ^ (z >> 31);
        }
        const uint64_t n = std::min<uint64_t>(left, BLOCK_WORDS * sizeof(uint64_t));
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
        left -= n;
    }
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

uint64_t makeWideTree(const std::string& root, uint32_t files, uint32_t maxSize) {
    constexpr uint32_t PER_DIRECTORY = 100;
    ::mkdir(root.c_str(), 0755);
    uint64_t total = 0;
    for (uint32_t i = 0; i < files; ++i) {
        const std::string dir = root + "/d" + std::to_string(i / PER_DIRECTORY);
        if (i % PER_DIRECTORY == 0) ::mkdir(dir.c_str(), 0755);
        const uint64_t size = 1 + (uint64_t{i} * 7919) % maxSize;
        makePatternFile(dir + "/f" + std::to_string(i), size, i + 2);
        total += size;
    }
    return total;
}

std::string treeListing(const std::string& root, bool attributes) {
    const std::string format = attributes ? "%y %s %m %Ts %p %l\\n" : "%y %s %p %l\\n";
    return runCommand({"sh", "-c",
                       "cd \"$1\" && find . -mindepth 1 -printf \"$2\" | sed -e 's/^d [0-9]* /d - /' -e "
                       "'s/^l \\([0-9]*\\) [0-7]* [0-9]* /l \\1 /' | sort",
                       "sh", root, format})
        .out;
}

std::string treeWithOwners(const std::string& root) {
    return runCommand({"sh", "-c", "cd \"$1\" && find . -printf '%y %m %U %G %p %l\\n' | sort", "sh", root}).out;
}

std::string treeContentsDigest(const std::string& root) {
    return runCommand({"sh", "-c", "cd \"$1\" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum", "sh", root})
        .out;
}

std::string treeWithLinkGroups(const std::string& root) {
    const std::string command = "cd '" + root + "' && find . -printf '%y %m %D:%i %p %l\\n'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return "find failed";
    std::vector<std::array<std::string, 5>> rows;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        std::istringstream in(buffer.data());
        std::array<std::string, 5> row;
        in >> row[0] >> row[1] >> row[2] >> row[3];
        std::getline(in, row[4]);
        if (const size_t at = row[4].find(root); at != std::string::npos) row[4].replace(at, root.size(), "ROOT");
        rows.push_back(row);
    }
    ::pclose(pipe);
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a[3] < b[3]; });
    std::map<std::string, int> groups;
    std::string text;
    for (const auto& row : rows) {
        const int group = groups.emplace(row[2], static_cast<int>(groups.size()) + 1).first->second;
        text += row[0] + " " + row[1] + " i" + std::to_string(group) + " " + row[3] + row[4] + "\n";
    }
    return text;
}

}  // namespace zyrtest
