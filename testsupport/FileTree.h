#pragma once
// Fixture trees for the transfer tests and what a copy of one is compared
// by: one line per entry (kind, size of files, relative path, link target),
// sorted, and the digests of every file's bytes.
#include <string>

namespace zyrtest {

// Below root (made here): files of several sizes (empty, odd, a few blocks
// of 1 MiB and a tail), a nested directory, an empty directory and a
// relative link, every time set long past.
void makeFileTree(const std::string& root);

// With attributes, also the mode and the modification second of every
// entry but links and directories.
std::string treeListing(const std::string& root, bool attributes = false);
std::string treeContentsDigest(const std::string& root);

}  // namespace zyrtest
