#pragma once
// Shared set-up of the client's JSON reader fuzz targets: a Qt application
// object and private XDG folders, so that a reader that loads the
// preferences never reads the developer's files.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzTemporaryFolder.h"

namespace kobfuzz {

inline void setUpOnce() {
    static bool done = [] {
        static const std::string root = zyrfuzz::makeTemporaryFolder("kob_fuzz");
        if (root.empty()) abort();
        std::atexit([] { QDir(QString::fromStdString(root)).removeRecursively(); });
        for (const char* sub : {"home", "config", "data", "cache"})
            QDir().mkpath(QString::fromStdString(root + "/" + sub));
        setenv("HOME", (root + "/home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
        // The sites repository asks the system keyring: on a bus that is not
        // there it fails at once and keeps passwords in the process.
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + root + "/no-bus").c_str(), 1);
        static int argc = 1;
        static char name[] = "kob_fuzz";
        static char* argv[] = {name, nullptr};
        static QCoreApplication* app = new QCoreApplication(argc, argv);
        (void)app;
        return true;
    }();
    (void)done;
}

// The input as a JSON object; false when it is none.
inline bool objectOf(const uint8_t* data, size_t size, QJsonObject& out) {
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    if (!doc.isObject()) return false;
    out = doc.object();
    return true;
}

}  // namespace kobfuzz
