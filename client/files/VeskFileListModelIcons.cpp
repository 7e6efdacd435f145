// The icons of a pane's entries: a folder or a file, a link with the live or
// the dead emblem. A remote pane shows the client's own icons, made once; a
// local one asks the platform for an entry's icon where a window system is
// there to draw it.
#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include "client/files/QFileItem.h"
#include "client/files/VeskFileListModel.h"
#include "client/shell/VeskUtility.h"

namespace {

const QAbstractFileIconProvider* platformProvider() {
    static const QAbstractFileIconProvider provider;
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr ? &provider : nullptr;
}

const QIcon& emblem(bool dead) {
    static const QIcon live(QStringLiteral(":icons/ShortCutEmblem.svg"));
    static const QIcon gone(QStringLiteral(":icons/ShortCutEmblemDead.svg"));
    return dead ? gone : live;
}

// The client's own icons, each made once so that a view's cache of their
// pixmaps lasts: [folder][link: none, live, dead]. The shared fallback
// icons, drawn in the selection's text colour on a selected row; a link's
// whole, emblem and all (a dead link's still shows its cross).
const QIcon& builtIn(bool folder, int link) {
    using Type = QAbstractFileIconProvider;
    static const QIcon file = VeskUtility::icon(nullptr, true, Type::File, false);
    static const QIcon directory = VeskUtility::icon(nullptr, true, Type::Folder, false);
    const auto linked = [](const QIcon& base, bool dead) {
        return VeskUtility::selectionInkedIcon(VeskUtility::overlayIcon(base, emblem(dead)));
    };
    static const QIcon icons[2][3] = {{file, linked(file, false), linked(file, true)},
                                      {directory, linked(directory, false), linked(directory, true)}};
    return icons[folder ? 1 : 0][link];
}

// The platform's icon for the entry with the link's emblem (link 0 none,
// 1 live, 2 dead), or ours without a platform.
QIcon iconOf(const QAbstractFileIconProvider* provider, const QFileInfo& info, bool folder, int link) {
    if (provider == nullptr) return builtIn(folder, link);
    const QIcon base = VeskUtility::iconEx(provider, false, info, folder, false);
    return link == 0 ? base : VeskUtility::overlayIcon(base, emblem(link == 2));
}

}  // namespace

QIcon VeskFileListModel::icon(const QFileItem* item) const {
    if (item == nullptr) return QIcon();
    if (!_remote && !item->isToParent()) return _localIcon(item);
    // From the item alone: the remote pane and the local parent entry.
    const QAbstractFileIconProvider* provider = _remote ? nullptr : platformProvider();
    const int link = !item->isSymLink() ? 0 : item->isSymLinkDead() ? 2 : 1;
    if (item->isDirectory() || (item->isSymLink() && item->isSymLinkToDirectory())) {
        if (provider == nullptr) return builtIn(true, link);
        const QIcon folder = VeskUtility::icon(provider, false, QAbstractFileIconProvider::Folder, false);
        return link == 0 ? folder : VeskUtility::overlayIcon(folder, emblem(link == 2));
    }
    // A link to a file looks like a file of its target's name.
    const QString name = item->isSymLink() ? item->symLinkTo().section(QLatin1Char('/'), -1) : item->filename();
    return iconOf(provider, QFileInfo(name), false, link);
}

QIcon VeskFileListModel::_localIcon(const QFileItem* item) const {
    const QAbstractFileIconProvider* provider = platformProvider();
    const QFileInfo info(QDir(_workingDirectory).filePath(item->filename()));
    if (!info.isSymLink()) return iconOf(provider, info, info.isDir(), 0);
    const QFileInfo target(info.symLinkTarget());
    const int link = target.exists() ? 1 : 2;
    if (item->isSymLink() && item->isSymLinkToDirectory()) return iconOf(provider, target, true, link);
    return iconOf(provider, info, info.isDir(), link);
}
