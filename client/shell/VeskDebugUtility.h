#pragma once
// A stopwatch for the client's debug log. It keeps no state, so any thread
// may use it: startWatch takes a mark, endWatch logs the milliseconds since.
#include <QDateTime>
#include <QObject>
#include <QString>

class VeskDebugUtility : public QObject {
    Q_OBJECT

public:
    static QDateTime startWatch();
    // One debug line: "kob::uitld::sw", the label (quoted), the elapsed
    // milliseconds and "msec".
    static void endWatch(const QDateTime& start, const QString& label);
};
