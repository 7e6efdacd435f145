// Reading whole files into memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "sefo/io/SefoFile.h"
#include "sefo/io/SefoFileUtility.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "testsupport/TempDir.h"

using sefo::io::SefoFile;
using sefo::io::_util::SefoFileUtility;

namespace {

// The buffer readFully returns belongs to the caller and is released with std::free, so the
// default deleter of unique_ptr, which uses delete, would not match it.
struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
};

// Builds the string from the reported length rather than up to a terminator, so zero bytes inside
// the content survive the comparison.
std::string readAll(const std::string& path, uint64_t& length) {
    std::unique_ptr<uint8_t, Free> data(SefoFileUtility::readFully(SefoFile(path), &length));
    EXPECT_NE(data, nullptr);
    return std::string(reinterpret_cast<const char*>(data.get()), length);
}

TEST(SefoFileUtility, ReadsWholeFilesOfEverySize) {
    zyrtest::TempDir dir;
    // Sizes around the 8,192-byte pieces the file is read in.
    for (size_t size : {0, 1, 8191, 8192, 8193, 20000, 3 * 8192}) {
        std::string content(size, '\0');
        // The pattern depends on both index and size: for size 8193 it starts 1, 132, 7, so
        // content of another size does not match.
        for (size_t i = 0; i < size; ++i) content[i] = static_cast<char>((i * 131 + size) & 0xFF);
        const std::string path = dir.write("f" + std::to_string(size), content);
        // Starts at a value no tested size has, so the empty file also shows that the length is
        // really written.
        uint64_t length = 12345;
        EXPECT_EQ(readAll(path, length), content) << size;
        EXPECT_EQ(length, size);
    }
}

TEST(SefoFileUtility, Failures) {
    zyrtest::TempDir dir;
    const std::string path = dir.write("f", "abc");
    try {
        SefoFileUtility::readFully(SefoFile(path), nullptr);
        FAIL() << "no exception";
    } catch (const sefo::_rt::SefoNullPointerException& e) {
        EXPECT_EQ(e.getClazzName(), "sefo::io::SefoFileUtility");
    }
    uint64_t length = 0;
    // A missing file ends in an exception, not in a null buffer with length 0.
    EXPECT_THROW(SefoFileUtility::readFully(SefoFile(dir.file("missing")), &length), sefo::_rt::SefoException);
}

}  // namespace
