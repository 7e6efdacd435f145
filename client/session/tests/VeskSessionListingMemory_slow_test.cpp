// What a big remote folder costs the client once it is a pane's rows: the
// listing's entries made into file items, the entries freed, the items put
// into a remote pane's model that keeps visited folders in its cache, and
// the process's resident memory read before and after. ZYR_LISTING_ENTRIES
// sets the number of entries (100,000 unless set).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/engine-client/remote-fs/KobZyrRemoteFile.h"
#include "client/files/QFileItem.h"
#include "client/files/VeskFileListModel.h"
#include "client/session/VeskSession.h"

namespace session_listing_memory_test {

uint64_t residentBytes() {
    unsigned long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    const int read = std::fscanf(statm, "%lu %lu", &pages, &resident);
    std::fclose(statm);
    return read == 2 ? resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// The lines of an ls listing of a folder of plain files, with owners,
// groups, modes, sizes and times that repeat as they do on a server.
std::vector<fs::KobZyrRemoteFile*> listing(int entries) {
    std::vector<fs::KobZyrRemoteFile*> files;
    files.reserve(static_cast<size_t>(entries) + 1);
    auto add = [&files](const std::string& line) {
        auto* file = new fs::KobZyrRemoteFile();
        file->setText(line, false);
        files.push_back(file);
    };
    add("drwxr-xr-x   2 root root 4096 2026-05-04 03:02:01.000000000 +0000 ..");
    char line[160];
    for (int i = 0; i < entries; ++i) {
        std::snprintf(line, sizeof line,
                      "-rw-r--r--   1 %s staff %d 2026-%02d-%02d %02d:%02d:%02d.000000000 +0000 entry-%07d.dat",
                      i % 3 == 0 ? "alice" : "bob", (i * 7919) % 1000000, 1 + i % 12, 1 + i % 28, i % 24, i % 60,
                      (i * 7) % 60, i);
        add(line);
    }
    return files;
}

// A figure of the ordinary build: a sanitizer's allocator adds its own
// bytes to every block.
TEST(SessionListingMemory, BigFolderRowsStayLean) {
    const char* asked = std::getenv("ZYR_LISTING_ENTRIES");
    const int entries = asked != nullptr ? std::atoi(asked) : 100000;
    ASSERT_GT(entries, 0);
    VeskFileListModel model(true, true, false, false, false, false);
    model.setWorkingDirectory(QStringLiteral("/big"));
    const uint64_t before = residentBytes();
    std::vector<fs::KobZyrRemoteFile*> files = listing(entries);
    const QList<QFileItem*> items = VeskSession::takeFileItems(files, QStringLiteral("/big"), false);
    EXPECT_TRUE(std::all_of(files.begin(), files.end(), [](const fs::KobZyrRemoteFile* f) { return f == nullptr; }));
    model.setRemoteItems(items, VeskFileListModel::RemoteListing(), VeskFileListModel::COL_NAME, Qt::AscendingOrder);
    while (model.isSorting()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const uint64_t after = residentBytes();
    ASSERT_EQ(model.rowCount(), entries + 1);
    const double perEntry = static_cast<double>(after - before) / entries;
    std::printf("entries=%d resident_before=%llu resident_after=%llu bytes_per_entry=%.0f\n", entries,
                static_cast<unsigned long long>(before), static_cast<unsigned long long>(after), perEntry);
    // About 1,500 bytes an entry when every row held each of its texts in
    // a block of its own and the listing's records stayed resident; about
    // 650 now.
    EXPECT_LT(perEntry, 1100.0);
}

}  // namespace session_listing_memory_test
