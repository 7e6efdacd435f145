#pragma once
// A Secret Service of the test process's own: a D-Bus session bus
// (dbus-daemon, with no service activation, so nothing else starts on it)
// and, unless asked for a bus alone, gnome-keyring-daemon serving secrets on
// it, whose login keyring is made and unlocked with a test password inside
// the test's private home. DBUS_SESSION_BUS_ADDRESS names the bus from then
// on: the keyring libraries connect to the session bus once per process, so
// a process has one such service for its whole life (shared()).
//
// Python's secretstorage looks at the keyring from outside (items()).
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/SpawnedProgram.h"

namespace kobtest {

class SecretService {
public:
    enum class Kind { Keyring, BusOnly };

    // The service of this process, started at the first call with the kind
    // given then. Null, with the reason in failure(), when a program is
    // missing or does not come up.
    static SecretService* shared(Kind kind = Kind::Keyring);
    static const std::string& failure();
    // The programs and the Python module the service needs; false (and, in
    // CI, a recorded failure) when one is missing.
    static bool haveTools();

    ~SecretService();

    const std::string& busAddress() const { return _address; }

    struct Item {
        std::map<std::string, std::string> attributes;
        std::string label;
        std::string secret;
    };
    // The items of the default collection whose attributes include the
    // given ones, as secretstorage reads them.
    std::vector<Item> items(const std::map<std::string, std::string>& attributes) const;
    // Creates an item in the default collection through secretstorage, as
    // another program would.
    bool createItem(const std::string& label, const std::map<std::string, std::string>& attributes,
                    const std::string& secret) const;
    // Stops the keyring daemon (SIGSTOP), so that it answers nothing, as one
    // waiting for a person would; false lets it go on.
    void holdKeyring(bool held);

private:
    SecretService() = default;
    std::string _folder;
    std::string _address;
    std::unique_ptr<zyrtest::SpawnedProgram> _bus;
    std::unique_ptr<zyrtest::SpawnedProgram> _keyring;
};

// The files under the test's private home and XDG folders (the folder that
// holds HOME) that hold the text in a form a reader could undo: as UTF-8,
// UTF-16 or Base64.
QStringList filesHolding(const QString& secret);

}  // namespace kobtest
