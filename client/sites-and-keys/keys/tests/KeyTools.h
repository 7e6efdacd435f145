#pragma once
// The key tools the key tests are judged by (ssh-keygen, puttygen, openssl),
// run with an argument vector, and the files they make in a folder of the
// test's own.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace keytools {

struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

inline Run run(const QStringList& argv, const QByteArray& input = {}) {
    Run r;
    QProcess p;
    p.setProgram(argv.front());
    p.setArguments(argv.mid(1));
    p.start();
    if (!p.waitForStarted(10000)) return r;
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(300000);
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

inline bool have(const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return f.write(bytes) == bytes.size();
}

// "type base64" of an OpenSSH public line, without its comment.
inline QByteArray typeAndBlob(const QByteArray& line) {
    const QList<QByteArray> parts = line.trimmed().split(' ');
    return parts.size() < 2 ? QByteArray() : parts[0] + ' ' + parts[1];
}

}  // namespace keytools
