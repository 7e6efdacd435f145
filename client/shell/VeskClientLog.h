#pragma once
// The client's application log: "Morvex Selune dialog.log" in the local data
// location, one bare line per Qt message (no time, level or tag), written
// through the foundation's rolling file appender. Set up once at start-up
// and open until the process ends; later changes of the settings take
// effect at the next start.
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

// The category of the client's debug lines: Qt's default one, so that a line
// written through it reaches the same handler as qDebug's, under the same
// rules. Qt 6.4's qDebug formats its line before it asks whether debug lines
// are on; qCDebug(kobLog, ...) asks first. The paths that run once per
// element the engine sends write their lines through it, so that a listing
// of many entries formats no line that nobody keeps.
inline const QLoggingCategory& kobLog() {
    return *QLoggingCategory::defaultCategory();
}

// The preferences that decide the log.
struct VeskClientLogSettings {
    bool applicationLog = true;
    bool logRolling = false;
    qint64 logRollingFileSize = 1048576;
    int logRollingBackups = 5;
};

// Opens the log and installs clientMessageHandler as Qt's message handler.
// Nothing when the log is off or its folder cannot be made: Qt's messages
// then keep going to Qt's default output. A log file that cannot be opened
// still installs the handler, which then drops every message.
void setupClientLog(const VeskClientLogSettings& settings);

// Qt's message handler of the client: the message's text only, unchanged,
// as one line of the log.
void clientMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);
