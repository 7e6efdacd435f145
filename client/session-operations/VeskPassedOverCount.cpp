#include "client/session-operations/VeskPassedOverCount.h"

#include <QDir>
#include <QFileInfo>
#include <memory>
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
    std::vector<std::unique_ptr<fs::KobZyrRemoteFile>> entries(listed.begin(), listed.end());
    uint64_t count = 0;
    for (const auto& entry : entries) {
        if (stopped()) break;
        const std::string& name = entry->fileNameBytes();
        if (name.empty() || name == "." || name == "..") continue;
        if (name[0] == '.' || (entry->isSymlink() && fileSystem.leadsNowhere(parent + name))) {
            ++count;
        } else if (entry->isDirectory()) {
            count += countPassedOver(fileSystem, parent + name, stopped);
        }
    }
    return count;
}
