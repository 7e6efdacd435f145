#pragma once
// The test client's transfers: "upload SRC... DST" sends local files and
// trees to the server, "download SRC... DST" fetches the server's; the
// server's paths are relative to its working directory. A transfer runs as
// a command of the tools API; one through a proxy that asks for a password
// (proxy-user=) or with allow-downgrade, which the tools API does not
// offer, on the framework's transfer endpoint, which makes its own session
// from an option set.
// Option words before the verb:
//   recursive      copy directories with their contents
//   perms          keep modes and times (directories' times as they are left)
//   copy-links     send what each link leads to in place of the link
//   skip           a file that fails is skipped and the rest go on (the
//                  exit code still tells of it)
//   mode=M         ALLCOPY (default), UPDATE, DIFF, DIFF_STRICT or SYNC
//   sync           an rsync-like synchronisation, as the desktop client's
//                  run of rsync -a: only the files whose size or time
//                  differs are sent (modes and times kept, as with perms),
//                  links made as links
//   delete         with sync, remove what the source no longer holds from
//                  the destination, as rsync --delete does
//   delete-before, delete-after
//                  with sync, the time of the deletions (before the
//                  files, or after them), as rsync's switches of those
//                  names; without delete they delete nothing
//   stats, progress
//                  with sync, print rsync's statistics and progress, as
//                  its --stats and --progress do
//   info=WORDS     with sync, print rsync's messages of the --info words
//                  WORDS (skip: the entries passed over, and why)
//   inplace        with sync, write a file that is there in place, as
//                  rsync --inplace does
//   acks           ask the receiver to acknowledge what it writes while a
//                  file is written, as the desktop client's uploads do
//   checksum       with sync, judge by content as rsync -c does
//   size-only      with sync, judge by size alone as rsync --size-only does
//   links          with sync, make links as links, as rsync -l does
//   filter=RULE    with sync, one rsync filter rule (may be repeated)
//   owners=U:G     ask the receiver to give what it writes the owner and
//                  group numbered U and G
//   (and deflate for compressed headers and contents)
//   digest=NAME    the chunk and file digest (default SHA256; NONE for none)
//   record=PATH    write the result-record file at PATH
//   resume=PATH    resume from the result-record file of an earlier run
//   keep-on-abort  write each file to a temporary file that is committed
//                  over the destination, and keep the data received so far
//                  when the transfer ends before the file does
//   partial-dir=DIR  likewise, keeping that data in DIR (relative to the
//                  file's directory), where a resumed run continues it
//   temp-dir=DIR   write the temporary files in DIR (relative to the
//                  file's directory)
//   files-from=LIST  send the names LIST holds, relative to the one source
//                  (a directory); a LIST of ":PATH" is read by the server
//   allow-downgrade  give up user-name protection and application isolation
//                  for an earlier server that lacks them (with a warning)
// It prints "exit 0xNNNN", the transfer's exit code (0 when every file was
// transferred), and with record=PATH "record PATH".
#include <cstdint>
#include <string>
#include <vector>

#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"

namespace _zyr::node {
class ZyrnHandlers;
}  // namespace _zyr::node
namespace zyr::terminal {
class ZyrTerminal;
class ZyrTerminalConnectProperties;
}  // namespace zyr::terminal
namespace zyr::command {
class ZyrCommandProperties;
}

namespace zyrtest {

class ClientCommand;
class ClientCredentials;

class ClientTransfer {
public:
    // True for "upload" and "download".
    static bool isVerb(const char* word);
    // False for a word that is not one of the options above.
    bool parseOption(const char* word);
    // The verb and its paths, the last being the destination; false when
    // fewer than two paths follow the verb.
    bool setOperands(const char* verb, const std::vector<std::string>& paths);

    // The one cipher offered, by its code; false for a code no cipher name
    // of the option set has.
    bool setCipher(uint8_t code);

    // Runs the transfer as a command of the tools API. Prints the lines
    // above; answers the exit code.
    uint16_t run(ClientCommand& command) const;
    // Whether the transfer asks for what the tools API does not offer, and
    // runs on the framework's transfer endpoint: a proxy's question
    // answered (proxy-user=NAME) or allow-downgrade.
    bool needsEndPoint(bool answeringProxy) const { return answeringProxy || _allowDowngrade; }
    // Runs the transfer as user against host with the transport settings
    // of connection and the credentials; the secret read from standard
    // input (wiped here) answers the passphrase question, and the proxy's
    // questions go to the handler of handlers. Prints the lines above;
    // answers the exit code.
    uint16_t run(const std::string& host, const std::string& user,
                 const _zyr::node::ZyrnInitiatorProperties& connection, const ClientCredentials& credentials,
                 const _zyr::node::ZyrnHandlers& handlers, bool deflate, std::string& secret);
    // Runs the transfer as the next operation of a terminal session to host
    // and port, which the session settings of a transfer opened (see
    // applySession), as line number line of a script. Prints the lines
    // above after "line N"; answers the exit code.
    uint16_t runOn(zyr::terminal::ZyrTerminal& terminal, size_t line, const std::string& host, uint16_t port) const;

    // The session settings a transfer asks for: the user, the credentials,
    // the encoding, this transfer's digest and cipher, compression and the
    // block sizes; for a terminal, all but the block sizes, which are the
    // tools API's own.
    void applySession(_zyr::node::ZyrnInitiatorProperties& p, const std::string& user,
                      const ClientCredentials& credentials, bool deflate) const;
    void applySession(zyr::terminal::ZyrTerminalConnectProperties& p, const std::string& user,
                      const ClientCredentials& credentials, bool deflate) const;
    void applySession(zyr::command::ZyrCommandProperties& p, const std::string& user,
                      const ClientCredentials& credentials, bool deflate) const;
    // The record=PATH and allow-downgrade options, which a terminal session
    // takes for the whole session or not at all.
    const std::string& record() const { return _record; }
    bool allowsDowngrade() const { return _allowDowngrade; }

private:
    // Into a terminal's or a command's transfer settings, with the server
    // at host and port.
    template <class Settings>
    void _fill(Settings& p, const std::string& host, uint16_t port) const;
    // checksum, links and filter=RULE.
    template <class Settings>
    void _applyMirroring(Settings& p) const;
    // The user and the secret's choices, the encoding, the digest and the
    // cipher, compression into a terminal's or a command's settings.
    template <class Settings>
    void _applySession(Settings& p, const std::string& user, const ClientCredentials& credentials, bool deflate) const;
    // A run's end: the exit code and the record file's path printed.
    uint16_t _printEnd(uint16_t code) const;
    // keep-on-abort and partial-dir=DIR, when given.
    void _applySaving(_zyr::node::ZyrnProperties& p) const;
    _zyr::node::ZyrnInitiatorTransferProperties _transferOptions(const std::string& host, uint16_t port) const;
    // Runs point, the transfer made over p with its record and resume
    // files, and prints its outcome; make builds it from p and the
    // transfer's question handlers, into which handlers' go.
    template <class Make>
    uint16_t _run(_zyr::node::ZyrnInitiatorTransferProperties& p, const _zyr::node::ZyrnHandlers& handlers, Make make);

    bool _upload = true;
    std::vector<std::string> _sources;
    std::string _destination;
    bool _recursive = false;
    bool _perms = false;
    bool _sync = false;
    bool _delete = false;
    bool _deleteBefore = false;
    bool _deleteAfter = false;
    bool _stats = false;
    bool _progress = false;
    bool _inplace = false;
    bool _acks = false;
    std::string _owners;
    std::string _info;
    bool _copyLinks = false;
    bool _skip = false;
    _zyr::driver::transfer::ZyrdtCopyMode _mode = _zyr::driver::transfer::ZyrdtCopyMode::ALLCOPY;
    std::string _cipher;
    std::string _digest = "SHA256";
    std::string _record;
    std::string _resume;
    bool _keepOnAbort = false;
    std::string _partialDirectory;
    std::string _temporaryDirectory;
    std::string _filesFrom;
    bool _allowDowngrade = false;
    bool _checksum = false;
    bool _sizeOnly = false;
    bool _links = false;
    std::vector<std::string> _filters;
};

}  // namespace zyrtest
