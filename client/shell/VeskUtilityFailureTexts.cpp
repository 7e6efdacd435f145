// Texts of failed remote operations and of the engine's reason codes.
// Placeholders are filled in one pass (QString::arg with all arguments at
// once): a path that holds "%2" is inserted as it is, never filled in turn.
#include "client/shell/VeskUtility.h"

#include <QCoreApplication>

#include <cstdarg>
#include <cstdio>
#include <initializer_list>

#include "sefo/_std/ZyrpReasonCodes.h"

namespace {

struct ReasonText {
    uint16_t code;
    // Up to three lines; a null line ends the text.
    const char* lines[3];
};

// Every failure reason the engine defines has a text, also those beyond
// the common ones, so that no failure reaches the user as an empty box; the
// lines are the source texts of their translations.
const ReasonText REASON_TEXTS[] = {
    {0x9001, {QT_TRANSLATE_NOOP("VeskUtility", "The server does not support the requested text encoding.")}},
    {0x9002, {QT_TRANSLATE_NOOP("VeskUtility", "The server does not support the requested cipher.")}},
    {0x9003, {QT_TRANSLATE_NOOP("VeskUtility", "The server does not support the requested compression.")}},
    {0x9004, {QT_TRANSLATE_NOOP("VeskUtility", "Authentication is required.")}},
    {0x9005, {QT_TRANSLATE_NOOP("VeskUtility", "A file entry was not found.")}},
    {0x9006, {QT_TRANSLATE_NOOP("VeskUtility", "A file entry could not be processed.")}},
    {0x9007, {QT_TRANSLATE_NOOP("VeskUtility", "Finding files was failed.")}},
    {0x9008, {QT_TRANSLATE_NOOP("VeskUtility", "Authentication was failed.")}},
    {0x9009, {QT_TRANSLATE_NOOP("VeskUtility", "Negotiating the session options was failed.")}},
    {0x900A, {QT_TRANSLATE_NOOP("VeskUtility", "A key exchange is required.")}},
    {0x9FFA, {QT_TRANSLATE_NOOP("VeskUtility", "Operation was ended by the application.")}},
    {0x9FFB,
     {QT_TRANSLATE_NOOP("VeskUtility", "Session was timed out due to idling of user operation."),
      QT_TRANSLATE_NOOP("VeskUtility", "If you continue to operate something, please connect to the server again.")}},
    {0x9FFC, {QT_TRANSLATE_NOOP("VeskUtility", "Operation terminated unexpectedly.")}},
    {0x9FFD, {QT_TRANSLATE_NOOP("VeskUtility", "Operation was terminated by user.")}},
    {0x9FFE, {QT_TRANSLATE_NOOP("VeskUtility", "Session was aborted.")}},
    {0x9FFF, {QT_TRANSLATE_NOOP("VeskUtility", "Too many files were requested at once.")}},
    {0xA001,
     {QT_TRANSLATE_NOOP("VeskUtility", "A file was not found."),
      QT_TRANSLATE_NOOP("VeskUtility",
                        "The file might be removed or moved by another operation or another process. Please confirm "
                        "it and try something again as you need.")}},
    {0xA002, {QT_TRANSLATE_NOOP("VeskUtility", "A file already exists.")}},
    {0xA003,
     {QT_TRANSLATE_NOOP("VeskUtility", "Permission to access a file was denied."),
      QT_TRANSLATE_NOOP("VeskUtility",
                        "Access rights for the file might be insufficient. Please check the rights to access it.")}},
    {0xA004, {QT_TRANSLATE_NOOP("VeskUtility", "Unexpected checksums detected")}},
    {0xA005, {QT_TRANSLATE_NOOP("VeskUtility", "An error occurred during writing a file.")}},
    {0xA006, {QT_TRANSLATE_NOOP("VeskUtility", "A directory could not be created.")}},
    {0xA007, {QT_TRANSLATE_NOOP("VeskUtility", "A link could not be created.")}},
    {0xA008, {QT_TRANSLATE_NOOP("VeskUtility", "An error occurred during reading a file.")}},
    {0xA009, {QT_TRANSLATE_NOOP("VeskUtility", "A directory was found where a file was expected.")}},
    {0xA00A, {QT_TRANSLATE_NOOP("VeskUtility", "A file was found where a directory was expected.")}},
    {0xA00C, {QT_TRANSLATE_NOOP("VeskUtility", "A file could not be deleted.")}},
    {0xA00D, {QT_TRANSLATE_NOOP("VeskUtility", "Files are the same file.")}},
    {0xA010, {QT_TRANSLATE_NOOP("VeskUtility", "A directory could not be replaced.")}},
    {0xA011, {QT_TRANSLATE_NOOP("VeskUtility", "A file could not be replaced by one of another kind.")}},
    {0xA013, {QT_TRANSLATE_NOOP("VeskUtility", "A directory was skipped because recursion is off.")}},
    {0xA014, {QT_TRANSLATE_NOOP("VeskUtility", "A temporary file could not be written.")}},
    {0xA015, {QT_TRANSLATE_NOOP("VeskUtility", "A received file could not be put in place.")}},
    {0xA018, {QT_TRANSLATE_NOOP("VeskUtility", "A directory is not empty.")}},
    {0xA019, {QT_TRANSLATE_NOOP("VeskUtility", "A symbolic link points to nothing.")}},
    {0xAFFD, {QT_TRANSLATE_NOOP("VeskUtility", "The modification time of a file is missing.")}},
    {0xAFFE, {QT_TRANSLATE_NOOP("VeskUtility", "A file lies outside the permitted directories.")}},
    {0xAFFF, {QT_TRANSLATE_NOOP("VeskUtility", "A file exceeds the size limit.")}},
    {0xB001, {QT_TRANSLATE_NOOP("VeskUtility", "Server is busy."), "Please connect again later."}},
    {0xB002,
     {QT_TRANSLATE_NOOP("VeskUtility", "Connecting was failed."),
      QT_TRANSLATE_NOOP("VeskUtility",
                        "A server FQDN or IP address might be wrong or a network to the server might be unreachable "
                        "in temporary failure or due to other reasons (e.g. firewall, etc)."),
      QT_TRANSLATE_NOOP("VeskUtility", "Please confirm they are available and try again.")}},
    {0xB802, {QT_TRANSLATE_NOOP("VeskUtility", "The operation is not permitted.")}},
    {0xBFF7, {QT_TRANSLATE_NOOP("VeskUtility", "A message exceeded the transfer buffer.")}},
    {0xBFF8, {QT_TRANSLATE_NOOP("VeskUtility", "The transfer options of the peer are incompatible.")}},
    {0xBFF9, {QT_TRANSLATE_NOOP("VeskUtility", "Operation was ended by a resource limit of the system.")}},
    {0xBFFA, {QT_TRANSLATE_NOOP("VeskUtility", "The server's protocol version is incompatible.")}},
    {0xBFFB, {QT_TRANSLATE_NOOP("VeskUtility", "Setting up the operation was failed.")}},
    {0xBFFC,
     {QT_TRANSLATE_NOOP("VeskUtility", "Connection is unavailable."),
      QT_TRANSLATE_NOOP("VeskUtility",
                        "The connection to the server was disconnected due to temporary transport failure, network "
                        "errors or other reasons."),
      QT_TRANSLATE_NOOP("VeskUtility", "If you continue to operate something, please connect to the server again.")}},
    {0xBFFD, {QT_TRANSLATE_NOOP("VeskUtility", "The disk is full.")}},
    {0xBFFE, {QT_TRANSLATE_NOOP("VeskUtility", "The session was not found.")}},
    {0xBFFF, {QT_TRANSLATE_NOOP("VeskUtility", "A protocol error occurred.")}},
    {0xFFFD, {QT_TRANSLATE_NOOP("VeskUtility", "Operation was ended while cleaning up.")}},
    {0xFFFE, {QT_TRANSLATE_NOOP("VeskUtility", "A internal error occurred.")}},
    {0xFFFF, {QT_TRANSLATE_NOOP("VeskUtility", "An unknown error occurred.")}},
};

using R = _zyr::proto::msg::ZyrpReasonCodes;

std::string utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString decoded(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString folderWord() {
    return VeskUtility::tr("Folder");
}

}  // namespace

std::string VeskUtility::formatTString(const char* format, ...) {
    char buf[2049] = {};
    va_list args;
    va_start(args, format);
    const int rc = std::vsnprintf(buf, sizeof(buf), format, args);
    va_end(args);
    if (rc < 0) return std::string();
    return std::string(buf);
}

std::string VeskUtility::formatTStringErrorReason(uint16_t reason, bool shortForm) {
    for (const ReasonText& entry : REASON_TEXTS) {
        if (entry.code != reason) continue;
        QStringList lines;
        for (int i = 0; i < 3 && entry.lines[i] != nullptr; ++i) {
            if (i == 1 && reason == R::REASON_FILE_NOT_FOUND && shortForm) break;
            // The busy server's advice is shown as written.
            lines << (i == 1 && reason == R::REASON_BUSY ? QString::fromLatin1(entry.lines[i]) : tr(entry.lines[i]));
        }
        return utf8(lines.join(QLatin1Char('\n')));
    }
    return std::string();
}

std::string VeskUtility::formatTStringCwdAborted(const std::string& path) {
    return utf8(tr("Changing the current %1 to '%2' could not be performed.").arg(folderWord(), decoded(path)));
}

std::string VeskUtility::formatTStringChattrAborted(const std::string& path) {
    return utf8(tr("Changing the file properties of '%1' could not be performed.").arg(decoded(path)));
}

std::string VeskUtility::formatTStringCopyToLocalAborted(const std::string& destination) {
    return utf8(tr("Copying files on the server to a destination of '%1' at local could not be performed.")
                    .arg(decoded(destination)));
}

std::string VeskUtility::formatTStringSyncToLocalAborted(const std::string& localFolder,
                                                         const std::string& remoteFolder) {
    return utf8(tr("Synchronizing files on the remote %1 of '%2' to the local one of '%3' could not be performed.")
                    .arg(folderWord(), decoded(remoteFolder), decoded(localFolder)));
}

std::string VeskUtility::formatTStringCopyToRemoteAborted(const std::string& destination) {
    return utf8(tr("Copying files on local to a destination of '%1' at the server could not be performed.")
                    .arg(decoded(destination)));
}

std::string VeskUtility::formatTStringSyncToRemoteAborted(const std::string& localFolder,
                                                          const std::string& remoteFolder) {
    return utf8(tr("Synchronizing files on the local %1 of '%2' to the remote one of '%3' could not be performed.")
                    .arg(folderWord(), decoded(localFolder), decoded(remoteFolder)));
}

std::string VeskUtility::formatTStringMkdirAborted(const std::string& path) {
    return utf8(tr("Creating a %1 of '%2' could not be performed.").arg(folderWord(), decoded(path)));
}

std::string VeskUtility::formatTStringMksymlinkAborted(const std::string& first, const std::string& second) {
    return utf8(
        tr("Creating a symbolic link from '%1' to '%2' could not be performed.").arg(decoded(first), decoded(second)));
}

std::string VeskUtility::formatTStringMkhardlinkAborted(const std::string& first, const std::string& second) {
    return utf8(
        tr("Creating a hard link at '%1' as '%2' could not be performed.").arg(decoded(first), decoded(second)));
}

std::string VeskUtility::formatTStringRmAborted() {
    return utf8(tr("Removing files could not be performed completely."));
}

std::string VeskUtility::formatTStringPwdAborted() {
    return utf8(tr("Getting the working %1 could not be performed.").arg(folderWord()));
}

std::string VeskUtility::formatTStringLsAborted(const std::string& path, bool listing) {
    if (listing)
        return utf8(tr("Listing files on a %1 of '%2' could not be performed.").arg(folderWord(), decoded(path)));
    return utf8(tr("Getting a file information of '%1' could not be performed.").arg(decoded(path)));
}

std::string VeskUtility::formatTStringGoBackToHome() {
    return utf8(tr("Please go back home from the command menu."));
}

std::string VeskUtility::formatTStringMvAborted(const std::string& oldName, const std::string& newName) {
    return utf8(tr("Renaming a file of '%1' to another one named of '%2' could not be performed.")
                    .arg(decoded(oldName), decoded(newName)));
}

std::string VeskUtility::formatTStringMvAborted(const std::vector<std::string>& names, const std::string& destination) {
    return utf8(tr("Moving %1 files to a destination of '%2' could not be performed.")
                    .arg(QString::number(names.size()), decoded(destination)));
}

std::string VeskUtility::formatTStringDupAborted(const std::string& source, const std::string& copyName) {
    return utf8(tr("Copying a file of '%1' to another one named of '%2' on the server could not be performed.")
                    .arg(decoded(source), decoded(copyName)));
}
