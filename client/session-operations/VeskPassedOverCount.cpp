#include "client/session-operations/VeskPassedOverCount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <qplatformdefs.h>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/engine-client/remote-fs/KobZyrRemoteFile.h"

namespace {

// Whether a device, FIFO or socket that is not hidden is one the rule leaves
// out.
bool leftOutAsSpecial(bool device, bool special, const PassedOverRule& rule) {
    return (device && rule.devices) || (special && rule.specials);
}

}  // namespace

PassedOver countPassedOver(const QString& folder, const PassedOverRule& rule) {
    PassedOver count;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (rule.hidden && entry.fileName().startsWith(QLatin1Char('.'))) {
            ++count.entries;
        } else if (entry.isSymLink()) {
            if (rule.everyLink || (rule.hidden && !entry.exists())) ++count.entries;
        } else if (entry.isDir()) {
            count += countPassedOver(entry.filePath(), rule);
        } else if (!entry.isFile() && (rule.devices || rule.specials)) {
            QT_STATBUF st{};
            if (QT_LSTAT(QFile::encodeName(entry.filePath()).constData(), &st) == 0 &&
                leftOutAsSpecial(S_ISBLK(st.st_mode) || S_ISCHR(st.st_mode),
                                 S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode), rule))
                ++count.special;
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
                  const std::unordered_map<std::string, const fs::KobZyrRemoteFile*>& byName,
                  const std::function<bool(const std::string&)>& keptAt) {
    if (keptAt) return !keptAt(parent + link.fileNameBytes());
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

PassedOver countPassedOver(fs::KobZyrFileSystem& fileSystem, const std::string& folder,
                           const std::function<bool()>& stopped, const std::function<bool(const std::string&)>& keptAt,
                           const PassedOverRule& rule) {
    // A server that lists in the Windows style keeps the names with a dot
    // (its hidden files are an attribute the walk's listing does not show
    // here): nothing is counted for it.
    if (fileSystem.win32Dir() || stopped()) return {};
    // The whole tree in one listing: one for each folder costs the
    // engine's round of an operation each (about 45 ms a folder here).
    // ls walks a hidden folder too; what is below it is not counted again.
    // The folders still to come, in the order ls lists them, each with
    // whether it lies in a passed-over one.
    struct Folder {
        std::string path;
        bool passedOver;
    };
    // With the separator ls lists what a link to a folder leads to, as the
    // walk does for a source.
    std::vector<Folder> toCome{{folder.empty() || folder.back() == '/' ? folder : folder + '/', false}};
    PassedOver count;
    bool halted = false, astray = false;
    try {
        fileSystem.listTree(toCome.back().path, [&](std::vector<std::unique_ptr<fs::KobZyrRemoteFile>>& entries) {
            halted = halted || stopped();
            if (halted || astray) return;
            if (toCome.empty()) {
                astray = true;
                return;
            }
            const Folder at = std::move(toCome.back());
            toCome.pop_back();
            std::unordered_map<std::string, const fs::KobZyrRemoteFile*> byName;
            for (const auto& entry : entries) byName.emplace(entry->fileNameBytes(), entry.get());
            std::vector<Folder> below;
            for (const auto& entry : entries) {
                const std::string& name = entry->fileNameBytes();
                if (name.empty() || name == "." || name == "..") continue;
                const bool hidden = rule.hidden && name[0] == '.';
                const QChar type = entry->type();
                if (!at.passedOver && hidden) {
                    ++count.entries;
                } else if (!at.passedOver && entry->isSymlink()) {
                    // Once the run has ended, leadsNowhere asks what it made.
                    if ((rule.everyLink && !keptAt) ||
                        ((rule.everyLink || rule.hidden) && leadsNowhere(fileSystem, at.path, *entry, byName, keptAt)))
                        ++count.entries;
                } else if (!at.passedOver &&
                           leftOutAsSpecial(type == u'b' || type == u'c', type == u'p' || type == u's', rule) &&
                           (!keptAt || !keptAt(at.path + name))) {
                    ++count.special;
                }
                if (entry->isDirectory()) below.push_back({at.path + name + '/', at.passedOver || hidden});
            }
            toCome.insert(toCome.end(), std::make_move_iterator(below.rbegin()), std::make_move_iterator(below.rend()));
        });
    } catch (const fs::KobFileSystemException& e) {
        if (e.disconnected()) throw;
        qInfo("kob::cmdr::passed_over::count not_listed %s [%s].", folder.c_str(), e.what());
        return {};
    }
    // A listing whose folders did not come as they were listed is not
    // trusted with a count.
    if (astray || (!halted && !toCome.empty())) {
        qInfo("kob::cmdr::passed_over::count not_counted %s [listing_astray].", folder.c_str());
        return {};
    }
    return count;
}
