/*
 * Makes the type texts for folders, links and files, so that listings share one wording.
 */
#include "client/files/VeskFileTypeNames.h"

#include <QCoreApplication>

#include "client/shell/VeskUtility.h"

namespace VeskFileTypeNames {

QString folder() {
    return VeskUtility::fileFolderDisplayName();
}

QString symbolicLink() {
    return QCoreApplication::translate("FileListModel", "Symbolic Link");
}

// The last dot decides: "a.tar.gz" gives "GZ File", and "notes." has an empty suffix, like a name
// without a dot.
QString file(const QString& fileName, bool local) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot < 0 ? QString() : fileName.mid(dot + 1).toUpper();
    if (suffix.isEmpty() && !local) return QString();
    return suffix + QCoreApplication::translate("FileListModel", " File");
}

}  // namespace VeskFileTypeNames
