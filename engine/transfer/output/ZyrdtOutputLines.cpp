/*
 * Builds the text of header, record and option lines as strings; it opens no file and keeps
 * nothing between calls. Descriptions, hosts in the transfer header and record paths are escaped
 * on their way into a line, while keywords and numbers go in as they are. A record starts with
 * fixed-width fields put together in a small stack buffer, and the variable parts are appended
 * after them. pathDescription leaves its text unescaped, because sourceHeader and
 * destinationHeader escape whatever description they are given.
 */
#include "engine/transfer/output/ZyrdtOutputLines.h"

#include <algorithm>

#include "engine/transfer/files/ZyrdtModeWords.h"
#include "engine/transfer/files/ZyrdtSafeName.h"

namespace _zyr::driver::transfer {

namespace {

const char* yesNo(bool value) {
    return value ? "yes" : "no";
}

const char* kindWord(ZyrdtRecordKind kind) {
    switch (kind) {
        case ZyrdtRecordKind::DIRECTORY_ENTER_:
            return "DE";
        case ZyrdtRecordKind::DIRECTORY_EXIT_:
            return "DX";
        case ZyrdtRecordKind::MIRRORING_:
            return "FS";
        case ZyrdtRecordKind::FILE_:
            break;
    }
    // FILE_ and a value outside the enumeration both end here, so the word is never null and has
    // two letters in every case, which record relies on when it copies exactly two.
    return "FT";
}

// value as digits upper-case hexadecimal digits at out, leading zeros
// included; the end of what was written.
char* putHex(char* out, uint32_t value, int digits) {
    // Filled from the last digit back, four bits at a time: 0x1A with 4 digits gives "001A". Bits
    // beyond the given width are lost, so record passes 4 for its 16-bit reason and 8 for its
    // 32-bit sequence.
    for (int i = digits - 1; i >= 0; --i, value >>= 4) out[i] = "0123456789ABCDEF"[value & 0xF];
    return out + digits;
}

std::string option(const char* name, const char* value) {
    return std::string("OPT ") + name + " " + value;
}

}  // namespace

std::string ZyrdtOutputLines::pathDescription(std::string_view host, uint16_t port, std::string_view path) {
    // Without a host the port is left out too.
    if (host.empty()) return std::string(path);
    std::string text = std::string(host) + ":" + std::to_string(port);
    if (!path.empty()) text.append(":").append(path);
    return text;
}

std::string ZyrdtOutputLines::transferHeader(std::string_view host, uint32_t port) {
    return "TRANSFER " + ZyrdtSafeName::escape(host) + ":" + std::to_string(port);
}

std::string ZyrdtOutputLines::sourceHeader(uint32_t numberOfSources, uint32_t index, std::string_view description) {
    // With three sources, index 0 gives "SRC0". The threshold of two is also used by record and by
    // the parsing in ZyrdtOutputRecord, so the places must change together.
    const std::string keyword = numberOfSources < 2 ? "SRC" : "SRC" + std::to_string(index);
    return keyword + " " + ZyrdtSafeName::escape(description);
}

std::string ZyrdtOutputLines::destinationHeader(std::string_view description) {
    return "DST " + ZyrdtSafeName::escape(description);
}

std::string ZyrdtOutputLines::record(std::string_view status, uint16_t reason, ZyrdtRecordKind kind, uint32_t sequence,
                                     uint32_t numberOfSources, uint32_t sourceIndex, std::string_view path) {
    // The fixed fields are written into place and appended at once: a
    // record is made for every file, and a formatted print of its few
    // fields, or appending them a character at a time, cost more than the
    // rest of it.
    const bool pending = status == "SW" || status == "ST";
    // 17 of the 24 bytes are used. There is no terminator; the append below takes its length from
    // end.
    char fields[24];  // " RRRR KK SSSSSSSS"
    char* end = fields;
    *end++ = ' ';
    // The dashes fill the same four columns as a reason, so "ST ----" can later be overwritten in
    // place by "OK 0000".
    if (pending) {
        end = std::copy_n("----", 4, end);
    } else {
        end = putHex(end, reason, 4);
    }
    *end++ = ' ';
    end = std::copy_n(kindWord(kind), 2, end);
    *end++ = ' ';
    end = putHex(end, sequence, 8);
    std::string line;
    // The 16 covers " SRC", ten digits and the blank before the path. Escapes may still make the
    // string grow.
    line.reserve(status.size() + sizeof fields + 16 + path.size());
    line.append(status).append(fields, static_cast<size_t>(end - fields));
    // Mirroring records come in with a source index of 0 that tells nothing (see
    // _writeMirroringRecord).
    if (numberOfSources >= 2 && kind != ZyrdtRecordKind::MIRRORING_)
        line.append(" SRC").append(std::to_string(sourceIndex));
    line += ' ';
    ZyrdtSafeName::escapeOnto(line, path);
    return line;
}

std::string ZyrdtOutputLines::omittedFiles(uint64_t count) {
    // Shaped like a pending record, with a decimal count in the place of the hexadecimal sequence,
    // so ZyrdtOutputRecord has to recognise the closing words to turn it away.
    return "SW ---- FT " + std::to_string(count) + " " + std::string(OMITTED_FILES_);
}

std::vector<std::string> ZyrdtOutputLines::optionLines(const ZyrdtOptionLineValues& v, bool sendingSide) {
    // The last entry alone joins three values in one line, such as "OPT no_app_io yes num_files 10
    // file_size 1024".
    std::vector<std::string> lines = {
        option("copy_mode", ZyrdtModeWords::copyMode(v.copyMode)),
        option("overwrite_mode", ZyrdtModeWords::overwriteMode(v.overwriteMode)),
        option("fail_action_mode", ZyrdtModeWords::failActionMode(v.failActionMode)),
        option("preserve_permission", yesNo(v.preservePermission)),
        option("recursive", yesNo(v.recursive)),
        option("any_dirs", yesNo(v.anyDirs)),
        option("regex", yesNo(v.regex)),
        option("verify_payload", yesNo(v.verifyPayload)),
        option("copy_symlink", yesNo(v.copySymlink)),
        option("follow_symlink", yesNo(v.followSymlink)),
        option("dereference_source", yesNo(v.dereferenceSource)),
        option("no_copy_empty_file", yesNo(v.noCopyEmptyFile)),
        option("no_copy_empty_dir", yesNo(v.noCopyEmptyDir)),
        option("no_copy_dot_file", yesNo(v.noCopyDotFile)),
        option("no_copy_dot_dir", yesNo(v.noCopyDotDir)),
        option("no_dead_symlink", yesNo(v.noDeadSymlink)),
        option("copy_hidden", yesNo(v.copyHidden)),
        option("check_archive", yesNo(v.checkArchive)),
        option("resuming", yesNo(v.resuming)),
        option("no_app_io", yesNo(v.noApplicationIO)) + " num_files " + std::to_string(v.noApplicationIONumberOfFiles) +
            " file_size " + std::to_string(v.noApplicationIOFileSize),
    };
    // Placed between the two fixed blocks, so the other side's list is the same less this one
    // line.
    if (sendingSide) lines.push_back(option("no_sess_io", yesNo(v.noSessionIO)));
    const std::vector<std::string> syncLines = {
        option("sync-ex", yesNo(v.syncEx)),
        option("sync-ex-include-modified-newer", yesNo(v.syncExIncludeModifiedNewer)),
        option("sync-ex-include-modified-ident", yesNo(v.syncExIncludeModifiedIdent)),
        option("sync-ex-include-modified-older", yesNo(v.syncExIncludeModifiedOlder)),
        option("sync-ex-include-size-ident", yesNo(v.syncExIncludeSizeIdent)),
        option("sync-ex-include-size-different", yesNo(v.syncExIncludeSizeDifferent)),
        option("sync-ex-and-includes", yesNo(v.syncExAndIncludes)),
        option("sync-ex-exclude-modified-size-ident", yesNo(v.syncExExcludeModifiedSizeIdent)),
        option("sync-ex-ignore-existing", yesNo(v.syncExIgnoreExisting)),
        option("sync-ex-ignore-new", yesNo(v.syncExIgnoreNew)),
        option("sync-ex-delete-extraneous-from-destination", yesNo(v.syncExDeleteExtraneousFromDestination)),
    };
    lines.insert(lines.end(), syncLines.begin(), syncLines.end());
    return lines;
}

}  // namespace _zyr::driver::transfer
