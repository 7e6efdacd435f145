#pragma once
// The client's gateway to the file system for everything it keeps: its
// storage locations, the location of the running application bundle (and
// with it of the engine program and the translations), the tidying of the
// local data folder and of the repository permissions at start-up, and the
// byte-level read and write helpers the repositories build on.
//
// Every member is static. The class derives from QObject only so that its
// name is the translation context of the repositories' message texts.
#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QTemporaryFile>
#include <functional>
#include <string>
#include <vector>

class VeskEPKey;
class VeskEPServerConfiguration;
class VeskPreferences;

class VeskPersistentUtility : public QObject {
    Q_OBJECT

public:
    // --- storage locations and the application location

    // Finds the running program's path and from it the application location
    // prefix; once, right after the application object is made.
    static void init();
    // Removes temporary key files left in the local data folder and makes
    // the repository files owner-only again; true.
    static bool setup();
    static void teardown();

    // The writable folder of each kind; empty when Qt knows none.
    static QString appConfigurationLocation();
    static QString appLocalDataLocation();
    // The local data folder, made owner-only with any missing parents when
    // it is not there yet: the engine keeps its logs and transfer records
    // in it, and a session its temporary key files. Empty when Qt knows
    // none or it cannot be made.
    static QString madeAppLocalDataLocation();
    static QString appDataLocation();
    static QString tempLocation();
    static QString homeLocation();
    // The desktop folder with a leading "~" replaced by the home folder.
    static QString desktopLocation();

    // The locale of the client's number, size and date texts: the default
    // one until a preferences record is read from its file.
    static QLocale locale();
    static void setLocale(const QLocale& locale);

    // The prefix followed by the bundle's program folder.
    static QString appLocation();
    static bool isDefaultAppLocation();
    static bool hasAppLocationPrefix();
    static QString appLocationPrefix();
    static QString actualAppPath();
    // An absolute path with the prefix in front of it; any other path, or
    // any path without a prefix, unchanged.
    static QString appLocationPrefixedPath(const QString& path);
    static std::string appLocationPrefixedPathAsTstring(const std::string& path);
    // init() on a given program path instead of the running one's.
    static void initFromPath(const QByteArray& programPath);

    // --- reading and writing whole files

    // Replaces the file's content as a whole: the bytes go to a new file in
    // the same folder (with the given permissions from its creation), which
    // is synced and renamed over the old one. False, with the old file
    // untouched, when anything fails.
    static bool saveByteArray(const QByteArray& bytes, const QString& path);
    static bool saveByteArray(const QByteArray& bytes, QFile& file);
    static bool saveByteArray(const QByteArray& bytes, const QString& path, QFileDevice::Permissions permissions);
    static bool saveByteArray(const QByteArray& bytes, QFile& file, QFileDevice::Permissions permissions);
    // Writes at the opened file's position; false when the write fails.
    static bool saveByteArrayViaOpened(const QByteArray& bytes, QFile& file);
    // The whole content; empty when the file is missing, unreadable or not
    // a regular file (a pipe or a device would block or never end).
    static QByteArray loadByteArray(const QString& path);
    // The same for a file of at most maxSize bytes; empty for a larger one.
    static QByteArray loadByteArray(const QString& path, qint64 maxSize);

    // The template "tmp" in the local data folder; empty without one.
    static QString templateFileName();
    // A new opened temporary file on the template (templateFileName() when
    // it is empty), owned by the caller; null when none can be made.
    static QTemporaryFile* createTemplateFile(const QString& templateName = QString());

    // --- the JSON repositories (in a file of their own)
    //
    // "preferences.json", "key.repo.json" and "server_conf.repo.json" in the
    // configuration location. Every use loads fresh records and saves the
    // whole list back; a caller that loads, changes and saves holds a
    // VeskPersistentLock on the file's path (the ...Path() members) around
    // the three steps. Each load and save holds it too.

    // Told the kind, title and text of a failure the user must see; the
    // program sets it to a modal box: an information box without a default
    // button for an unknown configuration location, a warning for a file
    // that could not be written or read under its lock. Without one the
    // failure is logged only. It is called only once the thread holds no
    // repository lock.
    enum class Notice { Information, Warning };
    using MessageNotifier = void (*)(Notice notice, const QString& title, const QString& text);
    static void setMessageNotifier(MessageNotifier notifier);
    // The failure of an operation (its log tag and message title) for want
    // of a configuration location: logged, then told to the notifier.
    static void reportLocationUnknown(const char* tag, const QString& title);
    // The failure of a repository's save (its log tag and message title):
    // logged, then told to the notifier, so that a change the file could
    // not keep is not taken for saved.
    static void reportSaveFailed(const char* tag, const QString& title, const QString& path);
    // A repository read without its lock, which another window or client
    // held past the lock's wait: logged, then told to the notifier.
    static void reportBusy(const char* tag, const QString& title, const QString& path);

    // Before a repository's save replaces it: a file that holds something
    // but no JSON object (cut short, or damaged by hand) read as empty, so
    // the save would lose what it held. Its bytes are kept beside it, owner
    // only, as "<name>.unreadable-<time>". Call under the file's lock.
    static void keepUnreadableRepository(const QString& path);

    // The repository files; empty when the configuration location is unknown.
    static QString preferencesPath();
    static QString keysPath();
    static QString serverConfigurationsPath();

    // A new record (the defaults when the file gives nothing), or null when
    // the configuration location is unknown.
    static VeskPreferences* loadPreferences(QObject* parent);
    static bool savePreferences(const VeskPreferences* preferences);
    // The key and site repositories read and make the records of the
    // sites-and-keys layer, which defines them (VeskPersistentSiteRepositories.cpp).

    // Appends the stored keys; false only when the location is unknown.
    static bool loadKeys(std::vector<VeskEPKey*>& keys, QObject* parent);
    // The first stored key whose id matches (ignoring case), owned by the
    // caller, or null.
    static VeskEPKey* findKey(const QString& id, QObject* parent);
    static bool saveKeys(const std::vector<VeskEPKey*>& keys);
    // The sites of the repository, or of the file at path (the repository
    // when it is empty). Strict reading (site import) fails on a file whose
    // "servers" is not an array.
    static bool loadServerConfigurations(std::vector<VeskEPServerConfiguration*>& sites, QObject* parent);
    static bool loadServerConfigurations(std::vector<VeskEPServerConfiguration*>& sites, const QString& path,
                                         QObject* parent, bool strict);
    // The repository's sites without their passwords, which stay in the
    // keyring: for reading or changing the file's other fields (bookmarks),
    // without asking the keyring; saving them leaves the keyring as it is.
    static bool loadServerConfigurationsWithoutPasswords(std::vector<VeskEPServerConfiguration*>& sites);
    static bool saveServerConfigurations(const std::vector<VeskEPServerConfiguration*>& sites);
    static bool saveServerConfigurations(const std::vector<VeskEPServerConfiguration*>& sites, const QString& path);
    // Deletes every record and empties the list; the file is not touched.
    static void deleteServerConfigurations(std::vector<VeskEPServerConfiguration*>& sites);
    // Changes the stored site of the id (without its password) and saves
    // the repository, under its lock; false when no stored site has the id.
    static bool changeStoredServerConfiguration(const QString& id,
                                                const std::function<void(VeskEPServerConfiguration&)>& change);

private:
    VeskPersistentUtility() = default;
    // Hands the notifier the failure once no repository lock is held.
    static void tell(Notice notice, const QString& title, const QString& text);
};

// Holds the lock file beside a repository ("<file>.lock") for one
// load-modify-save, so that two windows or two client processes that change
// the same repository at once do not lose each other's change. Reentrant
// within the process: a save under a held lock does not wait for itself.
class VeskPersistentLock {
public:
    explicit VeskPersistentLock(const QString& path);
    ~VeskPersistentLock();
    VeskPersistentLock(const VeskPersistentLock&) = delete;
    VeskPersistentLock& operator=(const VeskPersistentLock&) = delete;

    // False when the lock file could not be made, or not locked within a
    // short wait (its holder is stuck); the caller then goes on unlocked,
    // as a client without the lock would.
    bool isLocked() const { return _locked; }
    // The lock was not taken because its holder kept it past the wait.
    bool wasBusy() const { return _busy; }

    // Runs work once the calling thread holds no repository lock: at once
    // when it holds none, else when it releases its last one. A message box
    // or anything else that may wait for a person or another
    // program goes through it, so that no other window or client waits for
    // the lock meanwhile.
    static void whenUnlocked(std::function<void()> work);

private:
    QString _path;
    bool _locked = false;
    bool _busy = false;
};
