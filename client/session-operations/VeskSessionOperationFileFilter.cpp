#include "client/session-operations/VeskSessionOperationFileFilter.h"

#include <QFileInfo>
#include <QtGlobal>

bool VeskSessionOperationFileFilter::passes(const QString& sourcePath, bool folder) const {
    const QString name = QFileInfo(sourcePath).fileName();
    const QRegularExpression& include = folder ? includeDirsRegex : includeFilesRegex;
    const QRegularExpression& exclude = folder ? excludeDirsRegex : excludeFilesRegex;
    const char* const kind = folder ? "dir" : "file";
    if (!include.pattern().isEmpty() && include.isValid()) {
        if (include.match(name).hasMatch()) {
            qDebug("kob::cmdr::sess_op:ff_confirm done [include_%s].", kind);
            return true;
        }
        qDebug("kob::cmdr::sess_op:ff_confirm skipped [include_%s_unmatch].", kind);
    }
    if (!exclude.pattern().isEmpty() && exclude.isValid()) {
        if (exclude.match(name).hasMatch()) {
            qDebug("kob::cmdr::sess_op:ff_confirm done [exclude_%s].", kind);
            return false;
        }
        qDebug("kob::cmdr::sess_op:ff_confirm skipped [exclude_%s_unmatch].", kind);
    }
    qDebug("kob::cmdr::sess_op:ff_confirm done [no_check].");
    return true;
}
