#pragma once
// Fixture trees for the transfer tests and what a copy of one is compared
// by: one line per entry (kind, size of files, relative path, link target),
// sorted, and the digests of every file's bytes.
#include <cstdint>
#include <string>

namespace zyrtest {

// Below root (made here): files of several sizes (empty, odd, a few blocks
// of 1 MiB and a tail), a nested directory, an empty directory and a
// relative link, every time set long past.
void makeFileTree(const std::string& root);

// A file of size bytes whose contents differ with the seed and with every
// offset, so that data put at the wrong place shows.
void makePatternFile(const std::string& path, uint64_t size, uint64_t seed = 1);
// Below root (made here): as many regular files as files says, of 1 to
// maxSize bytes, a hundred to a directory; answers their bytes together.
uint64_t makeWideTree(const std::string& root, uint32_t files, uint32_t maxSize);

// With attributes, also the mode and the modification second of every
// entry but links and directories.
std::string treeListing(const std::string& root, bool attributes = false);
std::string treeContentsDigest(const std::string& root);
// The tree as `find . -printf '%y %m %i %p %l\n'` shows it, sorted by path,
// the inode numbers replaced by groups (first seen, first numbered) so that
// hard links compare, and root in link targets by ROOT.
std::string treeWithLinkGroups(const std::string& root);
// The tree as `find . -printf '%y %m %U %G %p %l\n' | sort` shows it: type,
// mode, owner and group of every entry, the way trees are compared with
// what coreutils leave.
std::string treeWithOwners(const std::string& root);

}  // namespace zyrtest
