#include "client/session-operations/VeskPassedOverCount.h"

#include <QDir>
#include <QFileInfo>
#include <memory>
#include <unordered_map>
#include <vector>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/engine-client/remote-fs/KobZyrRemoteFile.h"

uint64_t countPassedOver(const QString& folder) {
    uint64_t count = 0;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().startsWith(QLatin1Char('.')) || (entry.isSymLink() && !entry.exists())) {
            ++count;
        } else if (entry.isDir() && !entry.isSymLink()) {
            count += countPassedOver(entry.filePath());
        }
    }
    return count;
}

namespace {

// Whether a link in the folder leads nowhere. A link to a name in the same
// folder (libx.so -> libx.so.1), and each one after it, is followed in the
// folder's listing, which holds every name of it: asking the server costs
// a listing of its own for each link. A target with a "/" on the way is
// asked about, as the server's stat() sees it.
bool leadsNowhere(fs::KobZyrFileSystem& fileSystem, const std::string& parent, const fs::KobZyrRemoteFile& link,
                  const std::unordered_map<std::string, const fs::KobZyrRemoteFile*>& byName) {
    // The number of links stat() follows before it fails with ELOOP.
    constexpr int kMostLinksFollowed = 40;
    const fs::KobZyrRemoteFile* at = &link;
    for (int followed = 0; followed <= kMostLinksFollowed; ++followed) {
        const std::string& target = at->symLinkToBytes();
        if (target.empty() || target.find('/') != std::string::npos) break;
        const auto found = byName.find(target);
        if (found == byName.end()) return true;
        if (!found->second->isSymlink()) return false;
        at = found->second;
    }
    return fileSystem.leadsNowhere(parent + link.fileNameBytes());
}

}  // namespace

uint64_t countPassedOver(fs::KobZyrFileSystem& fileSystem, const std::string& folder,
                         const std::function<bool()>& stopped) {
    // A server that lists in the Windows style keeps the names with a dot
    // (its hidden files are an attribute the walk's listing does not show
    // here): nothing is counted for it.
    if (fileSystem.win32Dir() || stopped()) return 0;
    const std::string parent = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    std::vector<fs::KobZyrRemoteFile*> listed;
    int64_t links = 0;
    try {
        // With the separator ls lists what a link to a folder leads to,
        // as the walk does for a source.
        fileSystem.listFiles(parent, listed, links, false, true, false);
    } catch (const fs::KobFileSystemException& e) {
        for (fs::KobZyrRemoteFile* entry : listed) delete entry;
        if (e.disconnected()) throw;
        qInfo("kob::cmdr::passed_over::count not_listed %s [%s].", folder.c_str(), e.what());
        return 0;
    }
    // The folder's listing goes before the walk goes down: only the names
    // of its folders are kept meanwhile.
    uint64_t count = 0;
    std::vector<std::string> folders;
    {
        std::vector<std::unique_ptr<fs::KobZyrRemoteFile>> entries(listed.begin(), listed.end());
        std::unordered_map<std::string, const fs::KobZyrRemoteFile*> byName;
        for (const auto& entry : entries) byName.emplace(entry->fileNameBytes(), entry.get());
        for (const auto& entry : entries) {
            if (stopped()) return count;
            const std::string& name = entry->fileNameBytes();
            if (name.empty() || name == "." || name == "..") continue;
            if (name[0] == '.' || (entry->isSymlink() && leadsNowhere(fileSystem, parent, *entry, byName))) {
                ++count;
            } else if (entry->isDirectory()) {
                folders.push_back(parent + name);
            }
        }
    }
    for (const std::string& below : folders) count += countPassedOver(fileSystem, below, stopped);
    return count;
}
