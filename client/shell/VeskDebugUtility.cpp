#include "client/shell/VeskDebugUtility.h"

#include <QDebug>

QDateTime VeskDebugUtility::startWatch() {
    return QDateTime::currentDateTime();
}

void VeskDebugUtility::endWatch(const QDateTime& start, const QString& label) {
    const qint64 elapsed = start.msecsTo(QDateTime::currentDateTime());
    qDebug() << "kob::uitld::sw" << label << elapsed << "msec";
}
