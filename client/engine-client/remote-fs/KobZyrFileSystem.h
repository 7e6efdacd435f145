#pragma once
// The client's view of one remote file system, over the session's engine
// client (owned): connecting and the listing style, the working
// directory, listing and stat, the transfers and synchronisations with
// their progress, and the single-file operations at the server. Every
// call drives one engine operation to its end on the calling thread and
// reports every failure as fs::KobFileSystemException.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "client/engine-client/KobZyrTransferOptions.h"
#include "client/engine-client/remote-fs/KobZyrRemoteFile.h"

namespace zyrtpc {
class ZyrTerminalProxyClient;
class ZyrTerminalProxyClientOperation;
class ZyrTerminalProxyClientTransfer;
}  // namespace zyrtpc

namespace fs {

class KobZyrFileSystem {
public:
    explicit KobZyrFileSystem(zyrtpc::ZyrTerminalProxyClient* client);
    virtual ~KobZyrFileSystem();
    KobZyrFileSystem(const KobZyrFileSystem&) = delete;
    KobZyrFileSystem& operator=(const KobZyrFileSystem&) = delete;

    static std::string getBanner();

    // Connects; when connected, detects the remote's listing style.
    void open();
    // The keep-alive: asks the engine whether the terminal still works.
    // Throws as disconnected only when the engine is gone (its channel
    // broken or closed, or the keep-alive itself left unanswered for the
    // response time) or answers that its terminal's connection to the
    // server is gone; a wait on another request's answer, and every other
    // failure, is logged and swallowed.
    void touch();
    void close();

    void readWorkingDirectory();
    std::string getWorkingDirectory();
    void changeDirectory(const std::string& path);
    void changeDirectory();

    // Appends the entries of one remote folder (owned by the caller).
    void listFiles(const std::string& path, std::vector<KobZyrRemoteFile*>& files, int64_t& symbolicLinks,
                   bool printGoBackHomeHelp, bool showHiddenSystem, bool win32ShowOwner);
    // The tree below a folder in one listing (ls -R, hidden entries shown):
    // listed gets the entries of each folder, the folder's own first, then
    // those of each folder below it in the order ls walks them (a folder's
    // sub-folders in the order they were listed, each with all below it
    // before the next; links are not followed). A folder that could not
    // be read fails the whole, after the rest was listed.
    void listTree(const std::string& path,
                  const std::function<void(std::vector<std::unique_ptr<KobZyrRemoteFile>>&)>& listed);
    // The entry of one path (owned by the caller); one that fails throws
    // and hands back none.
    void statFile(const std::string& path, KobZyrRemoteFile*& entry);
    void statSymlink(const std::string& path, KobZyrRemoteFile*& entry);
    // Whether the link (of a server listing in the ls style) leads nowhere:
    // what it points to, every link on the way followed, is missing, lies
    // below a file, or is a loop of links.
    bool leadsNowhere(const std::string& link);

    // Transfers: their outcome reaches the progress (onCompleted, onFailed,
    // onAborted, onDisconnected); a transfer that cannot start throws.
    void copyFrom(const std::list<std::string>* remotePaths, const std::string& localFolder,
                  const KobZyrTransferOptions* options, KobZyrTransferProgress* progress);
    void copyTo(const std::string& remoteFolder, const std::list<std::string>* localPaths,
                const KobZyrTransferOptions* options, KobZyrTransferProgress* progress);
    void syncFrom(const std::string& remoteFolder, const std::string& localFolder, const KobZyrTransferOptions* options,
                  KobZyrTransferProgress* progress);
    void syncTo(const std::string& remoteFolder, const std::string& localFolder, const KobZyrTransferOptions* options,
                KobZyrTransferProgress* progress);

    // Copies a file or folder at the server; an existing destination is
    // never replaced.
    void copyFile(const std::string& source, const std::string& destination);
    // Sets and clears the options' mode bits of the path (and the tree
    // below it when recursive).
    void changeFileProperties(const std::string& path, const KobZyrRemoteFile* entry,
                              const KobZyrModificationOptions& options);
    void createDirectory(const std::string& path, bool parents = false);
    // Makes a symbolic (or hard) link named linkName that points to target;
    // a linkName that is a folder gets the link inside it. A name that is
    // taken is refused, as ln does without -f.
    void createLink(const std::string& linkName, const std::string& target, bool symbolic);
    void renameFile(const std::string& oldPath, const std::string& newPath);
    void moveFiles(const std::list<std::string>* paths, const std::string& folder);
    void deleteFiles(const std::list<std::string>* paths);

    // The session's values, as the connect left them.
    std::string getUsername() const;
    std::string getServerKeyAlgorithm() const;
    std::string getServerKeyFingerPrint() const;
    std::string getEncryptionCipher() const;
    std::string getSpeedLimitAsFormatted() const;

    // The session's speed limit in bytes a second (0: none), both ways,
    // kept in the session's configuration with its text.
    void notifySpeedLimit(int64_t limit, const std::string& formatted);

    bool win32Dir() const { return _win32Dir; }
    const std::string& listOptions() const { return _listOptions; }
    bool hasModifiedTimeSecondField() const { return !_win32Dir; }
    bool hasModesField() const { return !_win32Dir; }
    bool hasOwnerField() const { return true; }
    bool hasSwitchOwnerFieldPerQuery() const { return _win32Dir; }
    bool hasGroupField() const { return !_win32Dir; }
    bool hasCreateLinkOperation() const { return !_win32Dir; }
    bool hasSymbolicLinkFeature() const { return !_win32Dir; }
    bool hasShortCutFeature() const { return false; }
    bool hasDotStartFileNotAsHidden() const { return _win32Dir; }

    std::string _normalizePathOut(const std::string& path, bool raw) const;
    std::string _normalizePathInto(const std::string& path, bool raw) const;

    zyrtpc::ZyrTerminalProxyClient* client() const { return _client; }

private:
    void _checkZyrTerminalProxyClient() const;
    void _handleOperationErrorsCommon(bool started, uint8_t exitCode, uint16_t reason);
    void _detectListCmdOptions();
    // The listing of one path with the options given; the remote's error
    // line, when it printed one, to errorLine.
    void _statFile(const std::string& path, const std::string& options, KobZyrRemoteFile*& entry,
                   std::string* errorLine = nullptr);
    KobZyrRemoteFile* _createRemoteFile(const std::string& line, bool hidden, const std::string& needle, int& width);
    // The foreground run of one created operation; the failure text when
    // it fails. succeeded reads the operation's result before its release;
    // doneTag, when given, names the run's end after a success.
    void _runForeground(zyrtpc::ZyrTerminalProxyClientOperation* operation, const char* tag,
                        const std::string& failureText, const std::function<void()>& succeeded = {},
                        const char* doneTag = nullptr);
    void _runTransfer(zyrtpc::ZyrTerminalProxyClientTransfer* transfer, const char* tag, const std::string& failureText,
                      KobZyrTransferProgress* progress);

    zyrtpc::ZyrTerminalProxyClient* _client;
    bool _win32Dir = false;
    std::string _listOptions;
    // The listing prints names with ls's escape quoting, so that every
    // name comes back whole and exact.
    bool _escapedNames = false;
};

}  // namespace fs
