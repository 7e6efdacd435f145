#include "engine/protocol/auth/ZyrsaKeyFileFinder.h"

#include <openssl/crypto.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "engine/protocol/security/keys-and-certificates/ZyrsKeyFile.h"
#include "engine/protocol/auth/ZyrsaKeyFileFinderFileListFilter.h"
#include "engine/runtime/logging/ZyrCLITerminalLogHandler.h"
#include "engine/runtime/ZyrFile.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/SefoSystem.h"

namespace _zyr::auth {

namespace {
constexpr const char* CLAZZ = "_zyr::auth::ZyrsaKeyFileFinder";

// A user's home directory from the user database; empty when unknown.
std::string homeOf(const std::string& user) {
    struct passwd pw {};
    struct passwd* found = nullptr;
    std::string buf(16384, '\0');
    if (::getpwnam_r(user.c_str(), &pw, buf.data(), buf.size(), &found) != 0 || found == nullptr) return "";
    return pw.pw_dir == nullptr ? "" : pw.pw_dir;
}

// A name that goes into a path must not lead elsewhere.
void checkPathSafe(const std::string& value, int line) {
    if (value.find('/') != std::string::npos || value.find("..") != std::string::npos) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, line);
    }
}

// Closes the descriptor when it goes away.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};
}  // namespace

ZyrsaKeyFileFinder* ZyrsaKeyFileFinder::createForPrivateKey(const std::string& searchDirectory,
                                                            const std::string& extension,
                                                            const std::vector<std::string>& keyPaths,
                                                            const std::string& selector, const std::string& user,
                                                            const std::string& passphrase,
                                                            const std::string& remoteUser) {
    // The user names are not logged.
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "create_for_privkey search_at=%s (ext %s), num_key_paths=%zu (selector %s)",
                  searchDirectory.c_str(), extension.c_str(), keyPaths.size(), selector.c_str());
    return new ZyrsaKeyFileFinder(searchDirectory, extension, KIND_PRIVATE_KEY_, keyPaths, selector, "", "", "", user,
                                  passphrase, UID_UNUSED_, "", remoteUser);
}

ZyrsaKeyFileFinder* ZyrsaKeyFileFinder::createForAuthorizedKeys(
    const std::string& searchDirectory, const std::string& extension, const std::vector<std::string>& keyPaths,
    const std::string& resolverCommand, const std::string& resolverArguments, const std::string& resolverUser,
    const std::string& user, uint32_t uid, const std::string& homeDirectory) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "create_for_authkey search_at=%s (ext %s), num_key_paths=%zu, reolver=%s (args %s user %s), user=%s "
                  "(uid %lu home %s)",
                  searchDirectory.c_str(), extension.c_str(), keyPaths.size(), resolverCommand.c_str(),
                  resolverArguments.c_str(), resolverUser.c_str(), user.c_str(), static_cast<unsigned long>(uid),
                  homeDirectory.c_str());
    return new ZyrsaKeyFileFinder(searchDirectory, extension, KIND_AUTHORIZED_KEYS_, keyPaths, "", resolverCommand,
                                  resolverArguments, resolverUser, user, "", uid, homeDirectory, "");
}

ZyrsaKeyFileFinder::ZyrsaKeyFileFinder(const std::string& searchDirectory, const std::string& extension, int32_t kind,
                                       const std::vector<std::string>& keyPaths, const std::string& selector,
                                       const std::string& resolverCommand, const std::string& resolverArguments,
                                       const std::string& resolverUser, const std::string& user,
                                       const std::string& passphrase, uint32_t uid, const std::string& homeDirectory,
                                       const std::string& remoteUser)
    : _searchDirectory(searchDirectory),
      _extension(extension),
      _kind(kind),
      _keyPaths(keyPaths),
      _selector(selector),
      _resolverCommand(resolverCommand),
      _resolverArguments(resolverArguments),
      _resolverUser(resolverUser),
      _user(user),
      _passphrase(passphrase),
      _homeDirectory(homeDirectory),
      _uid(uid),
      _remoteUser(remoteUser) {
    if (kind != KIND_AUTHORIZED_KEYS_ && uid != UID_UNUSED_) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    _filter.reset(ZyrsaKeyFileFinderFileListFilter::createInstance(user, extension));
}

std::unique_ptr<_zyr::security::ZyrsKeyFile> ZyrsaKeyFileFinder::_foundKeyFile(const std::string& path,
                                                                               std::string text,
                                                                               const std::string& passphrase) {
    std::unique_ptr<_zyr::security::ZyrsKeyFile> file(
        _zyr::security::ZyrsKeyFile::createInstance(path, text, passphrase));
    OPENSSL_cleanse(text.data(), text.size());
    return file;
}

ZyrsaKeyFileFinder::~ZyrsaKeyFileFinder() {
    _destruct();
}

void ZyrsaKeyFileFinder::_destruct() noexcept {
    _destruct_kr();
    _fetched.reset();
    _directory.reset();
    _filter.reset();
    OPENSSL_cleanse(_passphrase.data(), _passphrase.size());
    _passphrase.clear();
    _kind = 0;
    _uid = 0;
    _directoryFinished = _keyPathsStarted = _keyPathsFinished = _resolverUsed = false;
    _resolverPid = -1;
}

void ZyrsaKeyFileFinder::_destruct_kr() noexcept {
    for (std::string& a : _arguments) OPENSSL_cleanse(a.data(), a.size());
    _arguments.clear();
}

bool ZyrsaKeyFileFinder::hasNext() {
    _fetchNext();
    return _fetched != nullptr;
}

_zyr::security::ZyrsKeyFile* ZyrsaKeyFileFinder::createNext() {
    _fetchNext();
    return _fetched.release();
}

void ZyrsaKeyFileFinder::_fetchNext() {
    if (_fetched) return;
    if (!_directoryFinished) _fetched = _search();
    if (!_fetched) _fetched = _loadFromKeyPaths();
    if (!_fetched && !_resolverUsed && !_resolverCommand.empty()) _fetched = _loadByKeyResolver();
}

uint32_t ZyrsaKeyFileFinder::lookupUid(const std::string& user) {
    struct passwd pw {};
    struct passwd* found = nullptr;
    std::string buf(16384, '\0');
    const int rc = ::getpwnam_r(user.c_str(), &pw, buf.data(), buf.size(), &found);
    if (rc != 0 || found == nullptr) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, rc != 0 ? rc : ENOENT);
    return pw.pw_uid;
}

std::string ZyrsaKeyFileFinder::replaceTokens(const std::string& text,
                                              const std::vector<std::pair<char, std::string>>& tokens) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char token = text[++i];
        if (token == '%') {
            out += '%';
            continue;
        }
        bool replaced = false;
        for (const auto& [name, value] : tokens) {
            if (name == token) {
                out += value;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out += '%';
            out += token;
        }
    }
    return out;
}

std::unique_ptr<_zyr::security::ZyrsKeyFile> ZyrsaKeyFileFinder::_search() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_from_key_dir %s ...", _searchDirectory.c_str());
    if (_searchDirectory.empty()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_from_key_dir skipped [path_empty].");
        return nullptr;
    }
    if (!_directory) {
        try {
            _directory.reset(_zyr::_rt::ZyrFile::createInstance(_searchDirectory));
            _directory->resetDirectoryIterator(_filter.get());
        } catch (const sefo::_rt::SefoException&) {
            // A directory that cannot be listed holds no key files.
            _directoryFinished = true;
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_from_key_dir done (finished).");
            return nullptr;
        }
    }
    while (true) {
        std::unique_ptr<_zyr::_rt::ZyrFile> entry;
        try {
            entry.reset(_directory->createNext());
        } catch (const sefo::_rt::SefoException&) {
            entry.reset();
        }
        if (!entry) break;
        const std::string path = entry->getPath();
        mode_t mode = 0;
        std::string text;
        if (_validateProtection(path, mode, text) == PROTECTED) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_from_key_dir done (path=%s).", path.c_str());
            return _foundKeyFile(path, std::move(text), _passphrase);
        }
        _printProtectionWarning(path, mode);
    }
    _directoryFinished = true;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_from_key_dir done (finished).");
    return nullptr;
}

std::unique_ptr<_zyr::security::ZyrsKeyFile> ZyrsaKeyFileFinder::_loadFromKeyPaths() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_from_key_paths loading=%d finished=%d ...", _keyPathsStarted ? 1 : 0,
                  _keyPathsFinished ? 1 : 0);
    if (_keyPaths.empty()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_from_key_paths skipped [path_list_empty].");
        return nullptr;
    }
    if (_keyPathsFinished) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_from_key_paths skipped [load_from_path_list_already_finished].");
        return nullptr;
    }
    if (!_keyPathsStarted) {
        _keyPathsStarted = true;
        _keyPathPosition = 0;
    }
    while (true) {
        if (_keyPathPosition >= _keyPaths.size()) {
            _keyPathsFinished = true;
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_from_key_paths skipped [list_end_reached].");
            return nullptr;
        }
        const std::string description = _keyPaths[_keyPathPosition++];
        std::unique_ptr<_zyr::security::ZyrsKeyFile> found;
        try {
            found = _loadFromKeyPath(description);
        } catch (const sefo::_rt::SefoException&) {
            found.reset();
        } catch (const std::exception&) {
            found.reset();
        }
        if (found) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_from_key_paths done (path=%s).", found->getPath().c_str());
            return found;
        }
    }
}

std::unique_ptr<_zyr::security::ZyrsKeyFile> ZyrsaKeyFileFinder::_loadFromKeyPath(const std::string& description) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_from_key_path %s ...", description.c_str());
    _setupHomeDirectory();
    _setupExpandedSelector();
    const std::string expanded = _expandPath(description);
    if (!_performSelection(description, expanded)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_from_key_path skipped [selector_not_matched, %s].", expanded.c_str());
        return nullptr;
    }
    mode_t mode = 0;
    std::string text;
    switch (_validateProtection(expanded, mode, text)) {
        case MISSING:
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_from_key_path skipped [file_not_found].");
            return nullptr;
        case UNPROTECTED:
            _printProtectionWarning(description, mode);
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_from_key_path skipped [key_unprotected, %s, expanded %s].",
                          description.c_str(), expanded.c_str());
            return nullptr;
        case PROTECTED:
            break;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_from_key_path done (path=%s).", expanded.c_str());
    return _foundKeyFile(expanded, std::move(text), _passphrase);
}

void ZyrsaKeyFileFinder::_setupHomeDirectory() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_home_dir ...");
    if (_homeDirectory.empty()) _homeDirectory = sefo::_rt::SefoSystem::getHomeDirectory(nullptr);
    if (_homeDirectory.empty()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_home_dir aborted [xxx_exception, home_empty].");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_home_dir done (%s).", _homeDirectory.c_str());
}

void ZyrsaKeyFileFinder::_setupExpandedSelector() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_expanded_selector selector=%s ...", _selector.c_str());
    if (!_selector.empty() && _expandedSelector.empty()) {
        _expandedSelector = _expandPath(_selector);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_expanded_selector done (%s).", _expandedSelector.c_str());
    } else {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_expanded_selector skipped [no_selector_or_already_expanded].");
    }
}

std::string ZyrsaKeyFileFinder::_expandPath(const std::string& path) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "expand_path %s...", path.c_str());
    const std::string expanded = _expandRelativeOrCheckAbsolute(_expandKeyPathTokens(_expandTilde(path)));
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "expand_path done (%s).", expanded.c_str());
    return expanded;
}

std::string ZyrsaKeyFileFinder::_expandTilde(const std::string& path) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "expand_tilde %s home_dir=%s ...", path.c_str(), _homeDirectory.c_str());
    if (path.empty() || path[0] != '~') {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "expand_tilde skipped [no_tilde].");
        return path;
    }
    // "~" and "~/..." name the user's home, "~name/..." that user's home.
    const size_t slash = path.find('/');
    const std::string name = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    const std::string rest = slash == std::string::npos ? "" : path.substr(slash);
    std::string home = _homeDirectory;
    if (!name.empty()) {
        home = homeOf(name);
        if (home.empty()) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    const std::string expanded = home + rest;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "expand_tilde done (%s).", expanded.c_str());
    return expanded;
}

std::string ZyrsaKeyFileFinder::_expandKeyPathTokens(const std::string& path) const {
    if (_kind == KIND_AUTHORIZED_KEYS_)
        return _expandAuthorizedKeysFileTokens(path, "expand_authorized_keys_file_tokens");
    if (_kind == KIND_PRIVATE_KEY_) return _expandPrivateKeyFileFileTokens(path);
    throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
}

std::string ZyrsaKeyFileFinder::_expandAuthorizedKeysFileTokens(const std::string& path, const char* step) const {
    const std::string uid = std::to_string(_uid);
    if (_homeDirectory.empty() || _user.empty()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s aborted [illegal_arg_exception, some_arg_empty].", step);
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    checkPathSafe(_user, __LINE__);
    const std::string expanded = replaceTokens(path, {{'h', _homeDirectory}, {'U', uid}, {'u', _user}});
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s done (%s).", step, expanded.c_str());
    return expanded;
}

std::string ZyrsaKeyFileFinder::_expandPrivateKeyFileFileTokens(const std::string& path) const {
    if (_homeDirectory.empty() || _user.empty() || _remoteUser.empty()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "expand_private_key_file_tokens aborted [illegal_arg_exception, some_arg_empty].");
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    checkPathSafe(_user, __LINE__);
    checkPathSafe(_remoteUser, __LINE__);
    std::vector<std::pair<char, std::string>> tokens = {{'d', _homeDirectory}, {'r', _remoteUser}, {'u', _user}};
    if (path.find("%i") != std::string::npos) tokens.emplace_back('i', std::to_string(lookupUid(_user)));
    const std::string expanded = replaceTokens(path, tokens);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "expand_private_key_file_tokens done (%s).", expanded.c_str());
    return expanded;
}

std::string ZyrsaKeyFileFinder::_expandAuthorizedKeysCommandArgumentTokens(const std::string& argument) const {
    return _expandAuthorizedKeysFileTokens(argument, "expand_authorized_keys_cmd_arg_tokens");
}

std::string ZyrsaKeyFileFinder::_expandRelativeOrCheckAbsolute(const std::string& path) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "expand_relative_or_check_absolute %s home_dir=%s ...", path.c_str(),
                  _homeDirectory.c_str());
    if (!path.empty() && path[0] == '/') {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "expand_relative_or_check_absolute done.");
        return path;
    }
    if (_kind != KIND_AUTHORIZED_KEYS_) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "expand_relative_or_check_absolute aborted [illegal_arg_exception].");
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(_homeDirectory, path));
    const std::string expanded = file->getPath();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "expand_relative_or_check_absolute relative_expanded (%s).", expanded.c_str());
    return expanded;
}

bool ZyrsaKeyFileFinder::_performSelection(const std::string& description, const std::string& expanded) const {
    if (_selector.empty()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_select done (selected, no_selection_needed).");
        return true;
    }
    bool selected = false;
    const char* by = "selector";
    if (!_expandedSelector.empty()) {
        if (!description.empty() && description[0] == '~' && _selector[0] == '~') {
            selected = _selector == description;
        } else {
            selected = _expandedSelector == expanded;
            by = "expanded_selector";
        }
        if (!selected)
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_select done (not_selected, not_matched_by_expended_selector).");
    } else {
        selected = _selector == description;
        if (!selected)
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_select done (not_selected, not_matched_by_selector).");
    }
    if (selected) _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_select done (selected, %s).", by);
    return selected;
}

ZyrsaKeyFileFinder::Protection ZyrsaKeyFileFinder::_validateProtection(const std::string& path, mode_t& mode,
                                                                       std::string& text) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "validate_protection %s ...", path.c_str());
    mode = 0;
    mode_t mask = 0;
    uid_t owner = 0;
    if (_kind == KIND_PRIVATE_KEY_) {
        mask = MASK_PRIVATE_KEY_;
        owner = ::geteuid();
    } else if (_kind == KIND_AUTHORIZED_KEYS_) {
        mask = MASK_AUTHORIZED_KEYS_;
        owner = static_cast<uid_t>(_uid);
    } else {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "validate_protection aborted [unknown_key_file_type].");
        return UNPROTECTED;
    }
    // O_NOFOLLOW: a symlink swapped in is refused; O_NONBLOCK: a FIFO cannot
    // stall the open.
    Fd file{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "validate_protection aborted [file_not_found].");
            return MISSING;
        }
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "validate_protection aborted [access_denied].");
        return UNPROTECTED;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) return UNPROTECTED;
    mode = st.st_mode & 0777;
    const bool isProtected = S_ISREG(st.st_mode) && (st.st_uid == owner || st.st_uid == 0) && (st.st_mode & mask) == 0;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "validate_protection done (protected=%d, mode=%04o).", isProtected ? 1 : 0,
                  static_cast<unsigned>(mode));
    if (!isProtected) return UNPROTECTED;
    std::string content;
    char block[READ_BLOCK_];
    while (true) {
        const ssize_t n = ::read(file.fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (content.size() + static_cast<size_t>(n) > MAX_KEY_TEXT_) {
            OPENSSL_cleanse(content.data(), content.size());
            OPENSSL_cleanse(block, sizeof block);
            return UNPROTECTED;
        }
        content.append(block, static_cast<size_t>(n));
    }
    OPENSSL_cleanse(block, sizeof block);
    text.swap(content);
    return PROTECTED;
}

void ZyrsaKeyFileFinder::_printProtectionWarning(const std::string& path, mode_t mode) const {
    const unsigned m = static_cast<unsigned>(mode);
    if (_kind == KIND_PRIVATE_KEY_) {
        for (const char* line :
             {"###########################################", "#      UNPROTECTED PRIVATE KEY FILE!      #",
              "###########################################"}) {
            _ZYR_CLITerminalLog(true, "%s", line);
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", line);
        }
        _ZYR_CLITerminalLog(true, "Permissions %04o for '%s'.", m, path.c_str());
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Permissions %04o for '%s'.", m, path.c_str());
        for (const char* line :
             {"Please make it being accessible only for the owner.", "This private key will be ignored."}) {
            _ZYR_CLITerminalLog(true, "%s", line);
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", line);
        }
    } else {
        for (const char* line :
             {"###########################################", "#    UNPROTECTED AUTHORIZED KEYS FILE!    #",
              "###########################################"}) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", line);
        }
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Permissions %04o for '%s' of a user '%s'.", m, path.c_str(), _user.c_str());
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Please make it being writable only for the owner.");
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "This authorized_keys will be ignored.");
    }
}

}  // namespace _zyr::auth
