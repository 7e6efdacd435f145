#pragma once
// The operation extra options body as the JSON object the Python reader
// decodes it into (testsupport/zyrwire/bodies_options.py).
#include <string>
#include <vector>

#include "engine/protocol/bodies/options/ZyrpStructOperationExtraOptionsExtensionBody.h"
#include "engine/protocol/bodies/options/ZyrpStructOperationExtraOptionsExtensionBundle.h"
#include "engine/protocol/bodies/tests/ZyrpBodyCrossCheck.h"

namespace zyrptest {

using _zyr::proto::msg::_struct::body::ZyrpStructChangeAttributesExtraOptions;
using _zyr::proto::msg::_struct::body::ZyrpStructOperationExtraOptionsExtensionBody;
using _zyr::proto::msg::_struct::body::ZyrpStructTransferExtraOptions;

inline JsonObject modeModifierJson(uint16_t flags, uint32_t mask, uint32_t modifier, const uint8_t* ops) {
    JsonObject o;
    return o.num("flags", flags).num("mask", mask).num("modifier", modifier).hex("operations", ops, 8);
}

inline JsonObject transferJson(const ZyrpStructTransferExtraOptions& t) {
    using T = ZyrpStructTransferExtraOptions;
    JsonObject o;
    o.num("flags", t.getFlags()).num("mscf", t.getModifiedSizeChecksumFilterFlags());
    o.num("reserved_flags", t.getReservedFlags()).num("strategy", t.getStrategyFlags());
    o.num("faex", t.getFileAttributeExFlags()).num("reserved2_flags", t.getReserved2Flags());
    o.num("reserved3_flags", t.getReserved3Flags()).num("frwc", t.getFileReadWriteControlFlags());
    o.num("faf", t.getFileAttributeFlags()).list("spare", {"0", "0", "0", "0", "0", "0", "0"});
    const auto flags = [&](bool on, const char* key, uint64_t v) {
        if (on) o.num(key, v);
    };
    const auto bytes = [&](bool on, const char* key, const uint8_t* p, size_t n) {
        if (on) o.hex(key, p, n);
    };
    const bool fio = t.hasFileReadWriteControlFlags(0x0008);
    flags(t.hasModifiedSizeChecksumFilterFlags(0x0002), "minimum_file_size", t.getMinimumFileSize());
    flags(t.hasModifiedSizeChecksumFilterFlags(0x0001), "maximum_file_size", t.getMaximumFileSize());
    flags(t.hasStrategyFlags(0x0002), "number_of_maximum_deletion", t.getNumberOfMaximumDeletion());
    bytes(t.hasFileReadWriteControlFlags(0x4000), "backup_directory", t.getBackupDirectoryPtr(),
          t.getBackupDirectoryLength());
    bytes(t.hasFileReadWriteControlFlags(0x2000), "backup_suffix", t.getBackupSuffixPtr(), t.getBackupSuffixLength());
    flags(t.hasFlags(0x8000), "buffer_size", t.getBufferSize());
    bytes(t.hasFlags(0x4000), "pattern_dirs", t.getPatternDirsPtr(), t.getPatternDirsLength());
    flags(t.hasFileAttributeFlags(0x0080), "mode_plus", t.getModePlus());
    flags(t.hasFileAttributeFlags(0x0040), "mode_minus", t.getModeMinus());
    flags(t.hasFileAttributeFlags(0x0020), "mode_directory_plus", t.getModeDirectoryPlus());
    flags(t.hasFileAttributeFlags(0x0010), "mode_directory_minus", t.getModeDirectoryMinus());
    flags(t.hasFileAttributeFlags(0x0008), "owner_number", t.getOwnerNumber());
    flags(t.hasFileAttributeFlags(0x0002), "group_number", t.getGroupNumber());
    bytes(t.hasFileAttributeFlags(0x0004), "owner_name", t.getOwnerNamePtr(), t.getOwnerNameLength());
    bytes(t.hasFileAttributeFlags(0x0001), "group_name", t.getGroupNamePtr(), t.getGroupNameLength());
    flags(t.hasFlags(0x0800), "number_of_sources", t.getNumberOfSources());
    if (t.hasFlags(0x0400)) {
        bool s = false, e = false, d = false;
        t.getGivenPathInfoFlags(&s, &e, &d);
        JsonObject g;
        g.num("flags",
              (s ? T::GIVEN_PATH_SOURCE_ : 0) | (e ? T::GIVEN_PATH_EXISTS_ : 0) | (d ? T::GIVEN_PATH_DIRECTORY_ : 0));
        o.obj("given_path_info", g.hex("path", t.getGivenPathInfoPtr(), t.getGivenPathInfoLength()));
    }
    flags(t.hasFlags(0x0002), "extra_option_flags", t.getExtraOptionFlags());
    flags(t.hasModifiedSizeChecksumFilterFlags(0x0008), "alter_exclude_flags", t.getAlterExcludeFlags());
    flags(t.hasModifiedSizeChecksumFilterFlags(0x0004), "modify_window", t.getModifyWindow());
    flags(t.hasStrategyFlags(0x1000), "alter_delete_flags", t.getAlterDeleteFlags());
    if (t.hasStrategyFlags(0x0200)) {
        JsonObject f;
        f.num("rule", t.getFilterRule()).num("reserved", 0).num("modifiers", t.getFilterModifiers());
        o.obj("filter", f.hex("pattern", t.getFilterPatternPtr(), t.getFilterPatternLength()));
    }
    flags(t.hasStrategyFlags(0x0100), "alter_filter_flags", t.getAlterFilterFlags());
    flags(t.hasStrategyFlags(0x0080), "alter_option_flags", t.getAlterOptionFlags());
    bytes(t.hasStrategyFlags(0x0010), "files_from_source_directory", t.getFilesFromSourceDirectoryPtr(),
          t.getFilesFromSourceDirectoryLength());
    bytes(t.hasStrategyFlags(0x0008), "files_from", t.getFilesFromPtr(), t.getFilesFromLength());
    flags(t.hasStrategyFlags(0x0004), "bw_limit", t.getBwLimit());
    flags(t.hasStrategyFlags(0x0001), "number_of_maximum_deletion_high", t.getNumberOfMaximumDeletionHigh());
    if (t.hasFileAttributeExFlags(0x0080)) {
        uint8_t ops[8];
        t.getModeModifierOperations(ops);
        o.obj("mode_modifier",
              modeModifierJson(t.getModeModifierFlags(), t.getModeModifierMask(), t.getModeModifierModifier(), ops));
    }
    if (t.hasFileAttributeExFlags(0x0040)) {
        JsonObject m;
        m.num("flags", t.getUsermapFlags()).hex("from", t.getUsermapFromPtr(), t.getUsermapFromLength());
        o.obj("usermap", m.hex("to", t.getUsermapToPtr(), t.getUsermapToLength()));
    }
    if (t.hasFileAttributeExFlags(0x0020)) {
        JsonObject m;
        m.num("flags", t.getGroupmapFlags()).hex("from", t.getGroupmapFromPtr(), t.getGroupmapFromLength());
        o.obj("groupmap", m.hex("to", t.getGroupmapToPtr(), t.getGroupmapToLength()));
    }
    flags(t.hasFileReadWriteControlFlags(0x0800), "file_write_flags", t.getFileWriteFlags());
    flags(t.hasFileReadWriteControlFlags(0x0400), "link_write_flags", t.getLinkWriteFlags());
    flags(t.hasFileAttributeFlags(0x0100), "alter_preserve_flags", t.getAlterPreserveFlags());
    flags(t.hasFileReadWriteControlFlags(0x1000), "als_threshold", t.getAtomicLikeSavingThreshold());
    bytes(t.hasFileReadWriteControlFlags(0x0200), "als_prefix", t.getAtomicLikeSavingPrefixPtr(),
          t.getAtomicLikeSavingPrefixLength());
    bytes(t.hasFileReadWriteControlFlags(0x0100), "als_suffix", t.getAtomicLikeSavingSuffixPtr(),
          t.getAtomicLikeSavingSuffixLength());
    flags(t.hasFileReadWriteControlFlags(0x0080), "als_random_prefix_length",
          t.getAtomicLikeSavingRandomPrefixLength());
    flags(t.hasFileReadWriteControlFlags(0x0040), "als_random_suffix_length",
          t.getAtomicLikeSavingRandomSuffixLength());
    bytes(t.hasFileReadWriteControlFlags(0x0020), "als_temporary_directory",
          t.getAtomicLikeSavingTemporaryDirectoryPtr(), t.getAtomicLikeSavingTemporaryDirectoryLength());
    bytes(t.hasFileReadWriteControlFlags(0x0010), "als_partial_directory", t.getAtomicLikeSavingPartialDirectoryPtr(),
          t.getAtomicLikeSavingPartialDirectoryLength());
    flags(fio, "file_io_flags", t.getFileIOFlags());
    const uint32_t io = fio ? t.getFileIOFlags() : 0;
    flags(io & 0x8000, "file_io_local_alignment", t.getFileIOLocalAlignment());
    flags(io & 0x4000, "file_io_remote_alignment", t.getFileIORemoteAlignment());
    flags(io & 0x1000, "file_io_alignment_io_threshold", t.getFileIOAlignmentIOThreshold());
    flags(io & 0x0800, "file_io_async_max_events", t.getFileIOAsyncMaxEvents());
    flags(io & 0x0200, "file_io_pre_allocation", t.getFileIOPreAllocation());
    flags(io & 0x0100, "file_io_pre_allocation_length", t.getFileIOPreAllocationLength());
    return o;
}

inline uint8_t bitsOf(uint8_t all, bool (ZyrpStructChangeAttributesExtraOptions::*has)(uint8_t) const,
                      const ZyrpStructChangeAttributesExtraOptions& c) {
    uint8_t v = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const auto f = static_cast<uint8_t>(1 << bit);
        if ((all & f) && (c.*has)(f)) v = static_cast<uint8_t>(v | f);
    }
    return v;
}

inline JsonObject changeAttributesJson(const ZyrpStructChangeAttributesExtraOptions& c) {
    using C = ZyrpStructChangeAttributesExtraOptions;
    JsonObject o;
    const uint8_t mode = bitsOf(0xFF, &C::hasModeFlags, c);
    o.num("mode_flags", mode).num("owner_flags", bitsOf(0xFF, &C::hasOwnerFlags, c)).num("reserved", 0);
    o.num("modes_number_subst", c.getModesNumberSubst()).num("modes_number_plus", c.getModesNumberPlus());
    o.num("modes_number_minus", c.getModesNumberMinus()).num("uid_number", c.getUidNumber());
    o.num("gid_number", c.getGidNumber());
    o.hex("uid_string", c.getUidStringPtr(), c.getUidStringLength());
    o.hex("gid_string", c.getGidStringPtr(), c.getGidStringLength());
    if (mode & C::MODE_MODIFIER_) {
        uint8_t ops[8];
        c.getModeModifierOperations(ops);
        o.obj("mode_modifier",
              modeModifierJson(c.getModeModifierFlags(), c.getModeModifierMask(), c.getModeModifierModifier(), ops));
    }
    return o;
}

// The operation type and the record of a body, or of a bundle's current body.
template <class Holder>
void addExtraOptions(JsonObject& o, const Holder& b) {
    o.num("operation_type", b.getOperationType()).num("reserved", 0).num("reserved2", 0);
    if (b.hasTransferExtraOptions()) o.obj("transfer", transferJson(b.getTransferExtraOptions()));
    if (b.hasChangeAttributesExtraOptions()) {
        o.obj("change_attributes", changeAttributesJson(b.getChangeAttributesExtraOptions()));
    }
    if (b.hasRemoteOperationExtraOptions()) {
        JsonObject r;
        r.num("application_type", b.getRemoteOperationExtraOptions().getApplicationType());
        o.obj("remote_operation", r.num("reserved", 0).num("reserved2", 0));
    }
}

inline std::string extraOptionsJson(const ZyrpStructOperationExtraOptionsExtensionBody& b) {
    JsonObject o = bodyHead(b, 23, "operation_extra_options");
    addExtraOptions(o, b);
    return o.text();
}

// Every listed body of a bundle, its head worked out from its record: every
// body names 23 next but the last, which names what follows the bundle.
inline std::vector<std::string> bundleJson(
    _zyr::proto::msg::_struct::body::ZyrpStructOperationExtraOptionsExtensionBundle& bundle) {
    std::vector<std::string> out;
    const size_t n = bundle.getNumberOfExtraOptions();
    bundle.resetExtraOptionsIterator();
    for (size_t i = 0; i < n; ++i) {
        bundle.nextExtraOptions();
        const uint32_t record = bundle.hasTransferExtraOptions() ? bundle.getTransferExtraOptions()._length()
                                : bundle.hasChangeAttributesExtraOptions()
                                    ? bundle.getChangeAttributesExtraOptions()._length()
                                    : 4;
        const uint32_t mean = 8 + record, pad = (8 - mean % 8) % 8;
        JsonObject o;
        o.num("code", 23).str("name", "operation_extra_options");
        o.num("next", i + 1 < n ? 23 : bundle.getNextMessageBody()).num("pad", pad).num("units", (mean + pad) / 8);
        addExtraOptions(o, bundle);
        out.push_back(o.text());
    }
    return out;
}

}  // namespace zyrptest
