#include "testsupport/FileTree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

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

std::string treeListing(const std::string& root, bool attributes) {
    const std::string format = attributes ? "%y %s %m %Ts %p %l\\n" : "%y %s %p %l\\n";
    return runCommand({"sh", "-c",
                       "cd \"$1\" && find . -mindepth 1 -printf \"$2\" | sed -e 's/^d [0-9]* /d - /' -e "
                       "'s/^l \\([0-9]*\\) [0-7]* [0-9]* /l \\1 /' | sort",
                       "sh", root, format})
        .out;
}

std::string treeContentsDigest(const std::string& root) {
    return runCommand({"sh", "-c", "cd \"$1\" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum", "sh", root})
        .out;
}

}  // namespace zyrtest
