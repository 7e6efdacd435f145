#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace _zyr::_rt {
class ZyrFile;
}
namespace _zyr::security {
class ZyrsKeyFile;
}

namespace _zyr::auth {

class ZyrsaKeyFileFinderFileListFilter;

// Finds the key files that authentication needs and hands them out one at a
// time: the user's private keys on the requesting side, or the files that
// list the public keys allowed to log in as a user. It looks in a search
// directory, then in a list of key paths (with a leading "~" and tokens),
// then, for authorized keys, in the output of a key-resolver command.
// A file is used only when it is a regular file owned by the user or root
// that others than the owner may not read or write (private keys) or write
// (authorized keys); it is opened without following a final symlink and
// read through the descriptor that was checked.
class ZyrsaKeyFileFinder {
public:
    static constexpr int32_t KIND_AUTHORIZED_KEYS_ = 1;
    static constexpr int32_t KIND_PRIVATE_KEY_ = 2;
    static constexpr uint32_t UID_UNUSED_ = 0xFFFF;
    static constexpr mode_t MASK_PRIVATE_KEY_ = 077;
    static constexpr mode_t MASK_AUTHORIZED_KEYS_ = 022;
    static constexpr size_t MAX_RESOLVER_ARGS_ = 8;
    static constexpr size_t READ_BLOCK_ = 8192;
    // A key file or resolver output beyond this is refused.
    static constexpr size_t MAX_KEY_TEXT_ = 1024 * 1024;
    // The resolver command is stopped after this many milliseconds.
    static constexpr int RESOLVER_TIMEOUT_MS_ = 30000;

    static ZyrsaKeyFileFinder* createForPrivateKey(const std::string& searchDirectory, const std::string& extension,
                                                   const std::vector<std::string>& keyPaths,
                                                   const std::string& selector, const std::string& user,
                                                   const std::string& passphrase, const std::string& remoteUser);
    static ZyrsaKeyFileFinder* createForAuthorizedKeys(const std::string& searchDirectory, const std::string& extension,
                                                       const std::vector<std::string>& keyPaths,
                                                       const std::string& resolverCommand,
                                                       const std::string& resolverArguments,
                                                       const std::string& resolverUser, const std::string& user,
                                                       uint32_t uid, const std::string& homeDirectory);

    ZyrsaKeyFileFinder(const std::string& searchDirectory, const std::string& extension, int32_t kind,
                       const std::vector<std::string>& keyPaths, const std::string& selector,
                       const std::string& resolverCommand, const std::string& resolverArguments,
                       const std::string& resolverUser, const std::string& user, const std::string& passphrase,
                       uint32_t uid, const std::string& homeDirectory, const std::string& remoteUser);
    virtual ~ZyrsaKeyFileFinder();
    ZyrsaKeyFileFinder(const ZyrsaKeyFileFinder&) = delete;
    ZyrsaKeyFileFinder& operator=(const ZyrsaKeyFileFinder&) = delete;

    virtual bool hasNext();
    // The next key file, owned by the caller, or null when none is left; it
    // holds the text read through the checked descriptor and the passphrase.
    virtual _zyr::security::ZyrsKeyFile* createNext();

    // The user's uid; an unknown user throws SefoStdException.
    static uint32_t lookupUid(const std::string& user);

    // Replaces the tokens ("%" and one character, each with its value) in
    // one left-to-right scan: "%%" gives "%", a value is never scanned
    // again, and an unknown token stays as written.
    static std::string replaceTokens(const std::string& text, const std::vector<std::pair<char, std::string>>& tokens);

protected:
    // The key file over the text, which is wiped here once copied.
    static std::unique_ptr<_zyr::security::ZyrsKeyFile> _foundKeyFile(const std::string& path, std::string text,
                                                                      const std::string& passphrase);
    void _fetchNext();
    std::unique_ptr<_zyr::security::ZyrsKeyFile> _search();
    std::unique_ptr<_zyr::security::ZyrsKeyFile> _loadFromKeyPaths();
    std::unique_ptr<_zyr::security::ZyrsKeyFile> _loadFromKeyPath(const std::string& description);
    std::unique_ptr<_zyr::security::ZyrsKeyFile> _loadByKeyResolver();
    enum Protection { PROTECTED, UNPROTECTED, MISSING };
    // Opens the path without following a final symlink and checks the open
    // file; a protected file's text is read through that descriptor. mode
    // gets the file's low nine bits (0 when it could not be examined). A
    // file that cannot be examined counts as unprotected.
    Protection _validateProtection(const std::string& path, mode_t& mode, std::string& text) const;
    void _printProtectionWarning(const std::string& path, mode_t mode) const;
    void _setupHomeDirectory();
    void _setupExpandedSelector();
    std::string _expandPath(const std::string& path) const;
    std::string _expandTilde(const std::string& path) const;
    std::string _expandKeyPathTokens(const std::string& path) const;
    std::string _expandAuthorizedKeysFileTokens(const std::string& path, const char* step) const;
    std::string _expandPrivateKeyFileFileTokens(const std::string& path) const;
    std::string _expandAuthorizedKeysCommandArgumentTokens(const std::string& argument) const;
    std::string _expandRelativeOrCheckAbsolute(const std::string& path) const;
    bool _performSelection(const std::string& description, const std::string& expanded) const;
    void _setup_kr();
    [[noreturn]] void _exec_kr(int inFd, int outFd);
    bool _load_from_kr(int fd, std::string& text);
    bool _join_kr();
    void _destruct() noexcept;
    void _destruct_kr() noexcept;

private:
    std::string _searchDirectory;
    std::string _extension;
    int32_t _kind;
    std::vector<std::string> _keyPaths;
    size_t _keyPathPosition = 0;
    std::string _selector;
    std::string _expandedSelector;
    std::string _resolverCommand;
    std::string _resolverArguments;
    std::string _resolverUser;
    std::string _user;
    std::string _passphrase;
    std::string _homeDirectory;
    uint32_t _uid;
    std::string _remoteUser;
    std::unique_ptr<_zyr::security::ZyrsKeyFile> _fetched;
    std::unique_ptr<_zyr::_rt::ZyrFile> _directory;
    std::unique_ptr<ZyrsaKeyFileFinderFileListFilter> _filter;
    bool _directoryFinished = false;
    bool _keyPathsStarted = false;
    bool _keyPathsFinished = false;
    pid_t _resolverPid = -1;
    std::vector<std::string> _arguments;
    bool _resolverUsed = false;
    // The resolver's argument vector, made before the fork for the child.
    char** _resolverArgv = nullptr;
};

}  // namespace _zyr::auth
