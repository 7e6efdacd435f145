/*
 * Starts a private D-Bus bus and, by default, a keyring daemon as child programs, then reads and
 * writes the keyring through short Python scripts. shared() does the start-up once: it makes a
 * folder, writes the bus configuration, waits for the bus's address, exports it and only then
 * starts the keyring and polls it. items() and createItem() send JSON to the scripts and judge
 * them by exit status. Errors from these steps meet in the one string that failure() returns.
 * filesHolding() stands apart and searches the disk for a secret.
 */
#include "testsupport/secretservice/SecretService.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "testsupport/RunCommand.h"

namespace kobtest {

namespace {

using namespace std::chrono_literals;

const char* const kTestPassword = "keyring test password";

// One string for the whole process; the latest failure overwrites the one before, and no lock
// guards it.
std::string& failureText() {
    static std::string text;
    return text;
}

// Data goes in on standard input, so values need no quoting for Python. A run that succeeds leaves
// an older failure text in place: the text counts only after a nonzero status.
std::string runPython(const std::string& script, const std::string& input, int* status) {
    const auto r = zyrtest::runCommand({zyrtest::python(), "-c", script}, input);
    *status = r.status;
    if (r.status != 0) failureText() = r.err;
    return r.out;
}

// Answers once the default collection is there and unlocked.
const char* const kReadyScript = R"(
import secretstorage, sys
c = secretstorage.dbus_init()
col = secretstorage.get_default_collection(c)
sys.exit(1 if col.is_locked() else 0)
)";

// The secret travels as hex because JSON strings hold text, while a secret may be any bytes.
const char* const kItemsScript = R"(
import json, secretstorage, sys
want = json.load(sys.stdin)
c = secretstorage.dbus_init()
col = secretstorage.get_default_collection(c)
out = [{"attributes": i.get_attributes(), "label": i.get_label(), "secret": i.get_secret().hex()}
       for i in col.search_items(want)]
json.dump(out, sys.stdout)
)";

const char* const kCreateScript = R"(
import json, secretstorage, sys
req = json.load(sys.stdin)
c = secretstorage.dbus_init()
col = secretstorage.get_default_collection(c)
col.create_item(req["label"], req["attributes"], bytes.fromhex(req["secret"]))
)";

QJsonObject toJson(const std::map<std::string, std::string>& attributes) {
    QJsonObject o;
    for (const auto& [k, v] : attributes) o.insert(QString::fromStdString(k), QString::fromStdString(v));
    return o;
}

// A session bus that starts no services by itself.
bool writeBusConfig(const std::string& path, const std::string& socket) {
    std::ofstream f(path);
    // There is no servicedir element, which is what leaves the bus nothing to activate. The own
    // rule lets the keyring daemon claim its name on the bus.
    f << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <type>session</type>\n"
         "  <listen>unix:path="
      << socket
      << "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n"
         "    <allow own=\"*\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
    return bool(f);
}

}  // namespace

const std::string& SecretService::failure() {
    return failureText();
}

bool SecretService::haveTools() {
    if (!zyrtest::haveProgram("dbus-daemon") || !zyrtest::haveProgram("gnome-keyring-daemon")) return false;
    // The module of the system's python3, which python() runs.
    if (zyrtest::runCommand({zyrtest::python(), "-c", "import secretstorage"}).status == 0) return true;
    if (zyrtest::inCI()) ADD_FAILURE() << "python3 module secretstorage missing";
    return false;
}

SecretService* SecretService::shared(Kind kind) {
    static std::unique_ptr<SecretService> service;
    static bool tried = false;
    // A failed start is final too: later calls return null without a new attempt, and a different
    // kind passed later is ignored.
    if (tried) return service.get();
    tried = true;

    std::unique_ptr<SecretService> s(new SecretService);
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    const char* home = getenv("HOME");
    s->_folder = std::string(runtime && *runtime ? runtime : (home ? home : "/tmp")) + "/secret-service";
    // mkdir also fails when the folder exists, so the start goes on only in a folder made just
    // now.
    if (::mkdir(s->_folder.c_str(), 0700) != 0) {
        failureText() = "cannot create " + s->_folder;
        return nullptr;
    }
    const std::string socket = s->_folder + "/bus";
    const std::string config = s->_folder + "/bus.conf";
    if (!writeBusConfig(config, socket)) {
        failureText() = "cannot write " + config;
        return nullptr;
    }
    try {
        s->_bus = std::make_unique<zyrtest::SpawnedProgram>(
            std::vector<std::string>{zyrtest::programPath("dbus-daemon"), "--config-file=" + config, "--nofork",
                                     "--nopidfile", "--print-address"},
            s->_folder + "/bus.err");
    } catch (const std::exception& e) {
        failureText() = e.what();
        return nullptr;
    }
    const auto address = s->_bus->waitForLine("unix:", 10s);
    if (!address) {
        failureText() = "dbus-daemon gave no address: " + s->_bus->errorOutput();
        return nullptr;
    }
    // Set before the keyring daemon and the scripts start, since D-Bus clients find the session
    // bus through this variable. The change holds for the whole process, even if a later step
    // returns null.
    s->_address = *address;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", s->_address.c_str(), 1);
    // A desktop name would steer the keyring library to a desktop's own
    // wallet first.
    ::unsetenv("XDG_CURRENT_DESKTOP");
    ::unsetenv("DESKTOP_SESSION");
    ::unsetenv("KDE_FULL_SESSION");
    ::unsetenv("GNOME_KEYRING_CONTROL");

    if (kind == Kind::Keyring) {
        try {
            s->_keyring = std::make_unique<zyrtest::SpawnedProgram>(
                std::vector<std::string>{zyrtest::programPath("gnome-keyring-daemon"), "--foreground",
                                         "--components=secrets", "--unlock"},
                s->_folder + "/keyring.err");
        } catch (const std::exception& e) {
            failureText() = e.what();
            return nullptr;
        }
        s->_keyring->write(kTestPassword);
        // With --unlock the daemon reads the password up to the end of its input, so closing it is
        // what lets the unlocking go on.
        s->_keyring->closeInput();
        bool ready = false;
        // Up to 50 tries with 200 ms after each failed one: at least 10 s of pauses, plus the
        // scripts' own run time, before giving up.
        for (int attempt = 0; attempt < 50 && !ready; ++attempt) {
            int status = -1;
            runPython(kReadyScript, "", &status);
            ready = status == 0;
            if (!ready) std::this_thread::sleep_for(200ms);
        }
        if (!ready) {
            // The old text on the right is the last script's error output, left there by
            // runPython().
            failureText() = "the keyring did not come up: " + s->_keyring->errorOutput() + " " + failureText();
            return nullptr;
        }
    }
    // Only a complete service reaches the static; on the early returns s is destroyed, and its
    // destructor ends the programs already started.
    service = std::move(s);
    return service.get();
}

QStringList filesHolding(const QString& secret) {
    const QByteArray utf8 = secret.toUtf8();
    // For the secret "ab" the forms are the bytes 61 62, the same as 16-bit units in the machine's
    // byte order, YWI= and YWI. The Base64 forms count on the secret being encoded by itself,
    // since bytes around it can change the characters.
    const QList<QByteArray> forms = {utf8, QByteArray(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2),
                                     utf8.toBase64(),
                                     utf8.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)};
    QStringList found;
    QDir root(QString::fromLocal8Bit(qgetenv("HOME")));
    root.cdUp();  // the folder of the private home and XDG folders
    // Hidden lets the search into dot folders such as .local, where programs keep their data.
    QDirIterator it(root.absolutePath(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // Entries that cannot be opened are passed over in silence, so an empty result speaks only
        // for what this process could read.
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray content = f.readAll();
        for (const QByteArray& form : forms) {
            if (content.contains(form)) {
                found << path;
                break;
            }
        }
    }
    return found;
}

SecretService::~SecretService() {
    // The keyring first, so that it does not see its bus vanish.
    if (_keyring) _keyring->kill(SIGTERM), _keyring->wait(5s);
    if (_bus) _bus->kill(SIGTERM), _bus->wait(5s);
}

std::vector<SecretService::Item> SecretService::items(const std::map<std::string, std::string>& attributes) const {
    int status = -1;
    const std::string out = runPython(kItemsScript, QJsonDocument(toJson(attributes)).toJson().toStdString(), &status);
    std::vector<Item> items;
    // An answer of no items must mean none, not a look that failed.
    if (status != 0) {
        ADD_FAILURE() << "the keyring's items could not be read: " << failureText();
        return items;
    }
    for (const QJsonValue& v : QJsonDocument::fromJson(QByteArray::fromStdString(out)).array()) {
        const QJsonObject o = v.toObject();
        Item item;
        const QJsonObject a = o["attributes"].toObject();
        for (auto it = a.begin(); it != a.end(); ++it)
            item.attributes[it.key().toStdString()] = it->toString().toStdString();
        item.label = o["label"].toString().toStdString();
        item.secret = QByteArray::fromHex(o["secret"].toString().toLatin1()).toStdString();
        items.push_back(item);
    }
    return items;
}

// Does nothing for a bus-only service. While stopped, the daemon keeps a SIGTERM pending, so the
// destructor's signal takes effect only after a call with false.
void SecretService::holdKeyring(bool held) {
    if (_keyring) _keyring->kill(held ? SIGSTOP : SIGCONT);
}

bool SecretService::createItem(const std::string& label, const std::map<std::string, std::string>& attributes,
                               const std::string& secret) const {
    QJsonObject request{{"label", QString::fromStdString(label)},
                        {"attributes", toJson(attributes)},
                        {"secret", QString::fromLatin1(QByteArray::fromStdString(secret).toHex())}};
    int status = -1;
    runPython(kCreateScript, QJsonDocument(request).toJson().toStdString(), &status);
    // On false, failure() holds the script's error output.
    return status == 0;
}

}  // namespace kobtest
