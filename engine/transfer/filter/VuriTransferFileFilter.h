#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"
#include "engine/transfer/filter/VuriTransferFilePattern.h"

namespace _zyr::driver::transfer::filter {

// One rsync-style filter rule: a kind, modifier bits and a glob pattern,
// compiled once into an anchored expression that copies of the rule share.
// A loaded rule is read-only and may be evaluated from several threads.
class VuriTransferFileFilter : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    // Rule kinds.
    static constexpr uint8_t RULE_NONE = 0;
    static constexpr uint8_t RULE_EXCLUDE = 1;
    static constexpr uint8_t RULE_INCLUDE = 2;
    static constexpr uint8_t RULE_MERGE = 3;
    static constexpr uint8_t RULE_DIR_MERGE = 4;
    static constexpr uint8_t RULE_HIDE = 5;
    static constexpr uint8_t RULE_SHOW = 6;
    static constexpr uint8_t RULE_PROTECT = 7;
    static constexpr uint8_t RULE_RISK = 8;
    static constexpr uint8_t RULE_CLEAR = 9;
    static constexpr uint8_t RULE_EXCLUDE_FROM = 129;
    static constexpr uint8_t RULE_INCLUDE_FROM = 130;

    // Modifier bits: "!" negation; "Z" the work-file marker (only on an
    // exclude rule without a pattern).
    static constexpr uint32_t MODIFIER_NEGATE = 0x1;
    static constexpr uint32_t MODIFIER_WORK_FILES = 0x2;

    // Operation codes: where a rule is evaluated.
    static constexpr uint8_t OP_SOURCE_LISTING = 1;
    static constexpr uint8_t OP_DESTINATION_FILE_RESPONDING = 4;
    static constexpr uint8_t OP_SOURCE_FILE_DELETE_CHECKING = 7;
    static constexpr uint8_t OP_SOURCE_FILE_DELETE_EXCLUDED_CHECKING = 8;

    VuriTransferFileFilter() = default;
    VuriTransferFileFilter(const VuriTransferFileFilter&) = default;
    VuriTransferFileFilter& operator=(const VuriTransferFileFilter&) = default;
    ~VuriTransferFileFilter() override;

    // Syntax checks and conversions.
    static bool supportsRule(uint8_t rule);
    static bool supportsShortRule(char rule);
    // Whether the text begins with a rule word; its length goes to length.
    static bool supportsLongRule(const std::string& text, size_t& length);
    // The rule in long form: word, optional "," and modifiers, then blanks
    // and the pattern. A set flag says that the text came from an exclude
    // (include) option and is a pattern unless written as a rule. Both flags,
    // or a text that is no rule, throw SefoIllegalArgumentException.
    static std::string normalize(const std::string& text, bool asExclude, bool asInclude);
    // normalize, then load with default kind 0.
    static VuriTransferFileFilter validate(const std::string& text, bool asExclude, bool asInclude);
    // The path relative to the transfer's root behind one "/"; "." and ""
    // give "/", a leading "./" is dropped once.
    static std::string normalizePathSpecifier(const std::string& path);

    // Default kind 0 reads the text as a whole rule, 1 as an exclude and 2
    // as an include pattern. A refused text (SefoIllegalArgumentException)
    // leaves the rule unchanged.
    void load(const std::string& text, uint8_t defaultRule);
    void setRule(uint8_t rule);
    void setModifiers(uint32_t modifiers) { _modifiers = modifiers; }
    // Stores and compiles the pattern; a pattern that is no valid expression
    // throws SefoIllegalArgumentException and leaves the rule unchanged.
    void setPatternOrFilename(const std::string& pattern);

    uint8_t getRule() const { return _rule; }
    bool hasRule(uint8_t rule) const { return _rule == rule; }
    uint32_t getModifiers() const { return _modifiers; }
    bool hasModifiers(uint32_t mask) const { return (_modifiers & mask) == mask; }
    const std::string& getPatternOrFilename() const { return _pattern; }
    bool isInvalid() const { return _invalid; }
    void invalidate() { _invalid = true; }

    // Whether the rule matches the specifier under the operation; on a match
    // one of accepted and rejected is set, the other is left alone. A kind of
    // 0 or above 9 throws SefoIllegalStateException, a match too complex to
    // finish SefoIllegalArgumentException.
    bool performFilter(const std::string& specifier, bool isDirectory, uint8_t operation, bool& accepted,
                       bool& rejected) const;

    std::string toString() const;

    // A rule does not cross to another process.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

private:
    bool _evaluate(const std::string& specifier, bool isDirectory, uint8_t operation, bool& accepted,
                   bool& rejected) const;

    uint8_t _rule = RULE_NONE;
    uint32_t _modifiers = 0;
    std::string _pattern;
    bool _invalid = false;
    std::shared_ptr<const VuriTransferFilePattern> _regex;
    bool _directoryOnly = false;
};

}  // namespace _zyr::driver::transfer::filter
