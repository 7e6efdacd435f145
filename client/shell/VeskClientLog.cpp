#include "client/shell/VeskClientLog.h"

#include <QDir>
#include <QFile>
#include <atomic>

#include "client/shell/VeskPersistentUtility.h"
#include "sefo/_std/log.h"

namespace {

// Set once, before any other client thread exists; never released.
std::atomic<SEFOLogHandler*> _HLOG{nullptr};

}  // namespace

void setupClientLog(const VeskClientLogSettings& settings) {
    if (!settings.applicationLog) return;
    SEFOLogRollingConf conf{};
    const bool rolling = settings.logRolling && SEFOLogLoadRollingConf(&conf, 1, settings.logRollingFileSize,
                                                                       settings.logRollingBackups, nullptr);
    // Made owner-only when missing, as every other user of the folder
    // makes it: it also holds the engine's logs and the temporary key files.
    const QString folder = VeskPersistentUtility::madeAppLocalDataLocation();
    if (folder.isEmpty()) return;
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("Morvex Selune dialog.log")));
    _HLOG.store(SEFOLogHandlerCreate(path.constData(), rolling ? &conf : nullptr, false, true, false));
    qInstallMessageHandler(clientMessageHandler);
}

void clientMessageHandler(QtMsgType, const QMessageLogContext&, const QString& message) {
    SEFOLogHandler* handler = _HLOG.load();
    if (handler == nullptr) return;
    const QByteArray text = message.toUtf8();
    _SEFOOLog(handler, "kob::main", 0, 36, "%s", text.constData());
}
