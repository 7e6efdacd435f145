#pragma once
// The key tools the key tests are judged by (ssh-keygen, puttygen, openssl),
// run with an argument vector, and the files they make in a folder of the
// test's own.
#include <gtest/gtest.h>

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

// True when the program is on PATH. A test that needs it skips without it;
// in CI (CI=true), where the dependency script installs it, a missing
// program also fails the test.
inline bool have(const QString& program) {
    if (!QStandardPaths::findExecutable(program).isEmpty()) return true;
    const QByteArray ci = qgetenv("CI");
    if (ci == "true" || ci == "1") ADD_FAILURE() << program.toStdString() << " is missing in CI";
    return false;
}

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
