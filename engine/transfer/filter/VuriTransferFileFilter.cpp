#include "engine/transfer/filter/VuriTransferFileFilter.h"

#include <new>

#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/filter/VuriTransferFilePattern.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::transfer::filter {

namespace {

constexpr const char* kClazz = "_zyr::driver::transfer::filter::VuriTransferFileFilter";

struct RuleWord {
    const char* word;
    uint8_t rule;
};

// Tried in this order, so "exclude" is found before "exclude_from".
constexpr RuleWord kLongRules[] = {
    {"exclude", VuriTransferFileFilter::RULE_EXCLUDE},
    {"include", VuriTransferFileFilter::RULE_INCLUDE},
    {"merge", VuriTransferFileFilter::RULE_MERGE},
    {"dir-merge", VuriTransferFileFilter::RULE_DIR_MERGE},
    {"hide", VuriTransferFileFilter::RULE_HIDE},
    {"show", VuriTransferFileFilter::RULE_SHOW},
    {"protect", VuriTransferFileFilter::RULE_PROTECT},
    {"risk", VuriTransferFileFilter::RULE_RISK},
    {"clear", VuriTransferFileFilter::RULE_CLEAR},
    {"exclude_from", VuriTransferFileFilter::RULE_EXCLUDE_FROM},
    {"include_from", VuriTransferFileFilter::RULE_INCLUDE_FROM},
};
// The words a loaded rule may have: the first nine.
constexpr size_t kLoadableRules = 9;

// A short letter maps to a long word rather than to a kind, so parse has to understand the long
// form only.
struct ShortRule {
    char letter;
    const char* word;
};

constexpr ShortRule kShortRules[] = {
    {'-', "exclude"}, {'+', "include"}, {'.', "merge"}, {':', "dir-merge"}, {'H', "hide"},
    {'S', "show"},    {'P', "protect"}, {'R', "risk"},  {'!', "clear"},
};

// An unknown kind, 0 included, gives an empty word and not a null pointer, because toString builds
// a std::string from the result.
const char* wordOf(uint8_t rule) {
    for (const RuleWord& entry : kLongRules) {
        if (entry.rule == rule) {
            return entry.word;
        }
    }
    return "";
}

const char* shortWordOf(char letter) {
    for (const ShortRule& entry : kShortRules) {
        if (entry.letter == letter) {
            return entry.word;
        }
    }
    return nullptr;
}

// A text shorter than the word compares unequal, so no length check is needed before the call.
bool startsWith(const std::string& text, const char* word, size_t length) {
    return text.compare(0, length, word) == 0;
}

// Callers pass their own __LINE__, so the exception tells which check refused the text.
[[noreturn]] void refuse(int32_t line) {
    throw sefo::_rt::SefoIllegalArgumentException(kClazz, line);
}

// Holds the parts of a rule while it is still being checked, so that a refusal halfway through
// touches no VuriTransferFileFilter.
struct ParsedRule {
    uint8_t rule = VuriTransferFileFilter::RULE_NONE;
    uint32_t modifiers = 0;
    std::string pattern;
};

// A rule in long form split into kind, modifiers and pattern.
ParsedRule parse(const std::string& text) {
    ParsedRule parsed;
    size_t position = 0;
    // The two "_from" words lie beyond this range. "exclude_from a" is therefore taken as
    // "exclude" here and refused at its "_" in the modifier loop below.
    for (size_t i = 0; i < kLoadableRules; ++i) {
        const size_t length = std::char_traits<char>::length(kLongRules[i].word);
        if (startsWith(text, kLongRules[i].word, length)) {
            parsed.rule = kLongRules[i].rule;
            position = length;
            break;
        }
    }
    if (parsed.rule == VuriTransferFileFilter::RULE_NONE) {
        refuse(__LINE__);
    }
    // A clear rule takes neither modifiers nor a pattern; even one trailing blank is refused.
    if (parsed.rule == VuriTransferFileFilter::RULE_CLEAR) {
        if (position != text.size()) {
            refuse(__LINE__);
        }
        return parsed;
    }
    bool listOpen = false;
    // Between the word and the first blank only one comma and the modifiers behind it may stand.
    // "exclude,! a" gives negation and the pattern "a", "exclude, a" gives no modifier, and
    // "excluded" is refused at its "d".
    for (; position < text.size(); ++position) {
        const unsigned char c = static_cast<unsigned char>(text[position]);
        if (c <= 0x20 || c >= 0x80) {
            break;
        }
        if (c == ',' && !listOpen) {
            listOpen = true;
        } else if (c == '!' && listOpen) {
            parsed.modifiers |= VuriTransferFileFilter::MODIFIER_NEGATE;
        } else if (c == 'Z' && listOpen && parsed.rule == VuriTransferFileFilter::RULE_EXCLUDE) {
            parsed.modifiers |= VuriTransferFileFilter::MODIFIER_WORK_FILES;
        } else {
            refuse(__LINE__);
        }
    }
    // The loop also stops at control characters and bytes from 0x80 up; of all these only a blank
    // may separate the pattern, so a tab is refused.
    if (position < text.size() && text[position] != ' ') {
        refuse(__LINE__);
    }
    // The work-file marker has to stand alone: "exclude,!Z" sets both bits and is refused.
    if ((parsed.modifiers & VuriTransferFileFilter::MODIFIER_WORK_FILES) != 0 &&
        parsed.modifiers != VuriTransferFileFilter::MODIFIER_WORK_FILES) {
        refuse(__LINE__);
    }
    // Leading blanks are dropped, while blanks inside or at the end stay part of the pattern.
    while (position < text.size() && text[position] == ' ') {
        ++position;
    }
    parsed.pattern = text.substr(position);
    if (parsed.modifiers == VuriTransferFileFilter::MODIFIER_WORK_FILES && !parsed.pattern.empty()) {
        refuse(__LINE__);
    }
    return parsed;
}

std::string normalizeShortOrLong(const std::string& text) {
    if (text.empty()) {
        refuse(__LINE__);
    }
    // Modifiers written straight after the letter get the comma that parse expects: "-! a" becomes
    // "exclude,! a", while "- a" becomes "exclude a". "-a" becomes "exclude,a", which parse then
    // refuses because "a" is no modifier.
    if (const char* word = shortWordOf(text[0])) {
        std::string result = word;
        if (text.size() > 1 && text[1] != ' ' && text[1] != ',') {
            result += ',';
        }
        result.append(text, 1, std::string::npos);
        return result;
    }
    size_t length = 0;
    if (!VuriTransferFileFilter::supportsLongRule(text, length)) {
        refuse(__LINE__);
    }
    return text;
}

// A pattern's compiled form; none for an empty pattern.
struct CompiledPattern {
    std::shared_ptr<const VuriTransferFilePattern> regex;
    bool directoryOnly = false;
};

CompiledPattern compilePattern(const std::string& pattern) {
    CompiledPattern compiled;
    if (pattern.empty()) {
        return compiled;
    }
    const std::string expression = VuriTransferFilePattern::toExpression(pattern);
    compiled.regex = VuriTransferFilePattern::compile(expression);
    compiled.directoryOnly = pattern.back() == '/';
    _SEFOLogDebug(kClazz, 0, __LINE__, "setup_regex pattern created %s => %s, dir=%d",
                  ZyrdtSafeName::escape(pattern).c_str(), ZyrdtSafeName::escape(expression).c_str(),
                  compiled.directoryOnly ? 1 : 0);
    return compiled;
}

// Which flag a match sets for the operation and kind.
enum class Outcome { kUnknownOperation, kNever, kAccepted, kRejected };

// Hide and show count only while the source is listed, protect and risk only in the delete check,
// and exclude and include in that check and in the destination's responses. The delete-excluded
// check turns the sense round: there a matching exclude rule sets accepted, and no other kind has
// an effect.
Outcome outcomeOf(uint8_t operation, uint8_t rule) {
    using Filter = VuriTransferFileFilter;
    switch (operation) {
        case Filter::OP_SOURCE_LISTING:
            if (rule == Filter::RULE_SHOW) return Outcome::kAccepted;
            if (rule == Filter::RULE_HIDE) return Outcome::kRejected;
            return Outcome::kNever;
        case Filter::OP_DESTINATION_FILE_RESPONDING:
            if (rule == Filter::RULE_INCLUDE) return Outcome::kAccepted;
            if (rule == Filter::RULE_EXCLUDE) return Outcome::kRejected;
            return Outcome::kNever;
        case Filter::OP_SOURCE_FILE_DELETE_CHECKING:
            if (rule == Filter::RULE_INCLUDE || rule == Filter::RULE_RISK) return Outcome::kAccepted;
            if (rule == Filter::RULE_EXCLUDE || rule == Filter::RULE_PROTECT) return Outcome::kRejected;
            return Outcome::kNever;
        case Filter::OP_SOURCE_FILE_DELETE_EXCLUDED_CHECKING:
            return rule == Filter::RULE_EXCLUDE ? Outcome::kAccepted : Outcome::kNever;
        default:
            return Outcome::kUnknownOperation;
    }
}

}  // namespace

VuriTransferFileFilter::~VuriTransferFileFilter() = default;

// Relies on the loadable kinds being numbered 1 to 9 without a gap; the "_from" kinds, 129 and
// 130, fall outside.
bool VuriTransferFileFilter::supportsRule(uint8_t rule) {
    return rule >= RULE_EXCLUDE && rule <= RULE_CLEAR;
}

bool VuriTransferFileFilter::supportsShortRule(char rule) {
    return shortWordOf(rule) != nullptr;
}

// Only the beginning of the text is compared, so a true result does not mean that parse will take
// the rest. Without a match, length keeps its old value.
bool VuriTransferFileFilter::supportsLongRule(const std::string& text, size_t& length) {
    for (const RuleWord& entry : kLongRules) {
        const size_t wordLength = std::char_traits<char>::length(entry.word);
        if (startsWith(text, entry.word, wordLength)) {
            length = wordLength;
            return true;
        }
    }
    return false;
}

std::string VuriTransferFileFilter::normalize(const std::string& text, bool asExclude, bool asInclude) {
    try {
        if (asExclude && asInclude) {
            refuse(__LINE__);
        }
        if (!asExclude && !asInclude) {
            return normalizeShortOrLong(text);
        }
        // Under a flag, text counts as a rule if it is "!", begins with the opposite sign or has a
        // blank as its second character. With asExclude, "+ a" becomes "include a", but "-a"
        // becomes "exclude -a", with "-a" as the pattern. Long words are not recognised here:
        // "include a" becomes "exclude include a".
        const bool asRule =
            text == "!" || (!text.empty() && text[0] == (asExclude ? '+' : '-')) || (text.size() > 1 && text[1] == ' ');
        return normalizeShortOrLong(asRule ? text : std::string(asExclude ? "exclude " : "include ") + text);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

VuriTransferFileFilter VuriTransferFileFilter::validate(const std::string& text, bool asExclude, bool asInclude) {
    VuriTransferFileFilter rule;
    // load normalizes the text a second time without changing it, since long words begin with
    // lowercase letters and no short rule does.
    rule.load(normalize(text, asExclude, asInclude), RULE_NONE);
    return rule;
}

// Expects a relative path: "./a" and "a" both give "/a", but "/a" would give "//a". The root
// becomes "/", which _evaluate never matches.
std::string VuriTransferFileFilter::normalizePathSpecifier(const std::string& path) {
    std::string specifier;
    if (path == ".") {
        specifier = "/";
    } else if (path.compare(0, 2, "./") == 0) {
        specifier = "/" + path.substr(2);
    } else {
        specifier = "/" + path;
    }
    _SEFOLogDebug(kClazz, 0, __LINE__, "normalize_path_specifier done %s => %s", ZyrdtSafeName::escape(path).c_str(),
                  ZyrdtSafeName::escape(specifier).c_str());
    return specifier;
}

void VuriTransferFileFilter::load(const std::string& text, uint8_t defaultRule) {
    _SEFOLogDebug(kClazz, 0, __LINE__, "load %s", ZyrdtSafeName::escape(text).c_str());
    try {
        std::string whole;
        // The word put in front keeps the text from being read as a short rule, so with
        // RULE_EXCLUDE the text "+ a" is the pattern "+ a", unlike in normalize.
        switch (defaultRule) {
            case RULE_NONE:
                whole = text;
                break;
            case RULE_EXCLUDE:
                whole = "exclude " + text;
                break;
            case RULE_INCLUDE:
                whole = "include " + text;
                break;
            default:
                refuse(__LINE__);
        }
        const std::string normalized = normalizeShortOrLong(whole);
        _SEFOLogDebug(kClazz, 0, __LINE__, "load normalized %s", ZyrdtSafeName::escape(normalized).c_str());
        ParsedRule parsed = parse(normalized);
        _SEFOLogDebug(kClazz, 0, __LINE__, "load done (rule=%02X, modifiers=%08X, %s).", parsed.rule, parsed.modifiers,
                      ZyrdtSafeName::escape(parsed.pattern).c_str());
        CompiledPattern compiled = compilePattern(parsed.pattern);
        // Everything that can refuse the text has run by now, so the members change together or
        // not at all. _invalid is not among them: loading does not revive an invalidated rule.
        _rule = parsed.rule;
        _modifiers = parsed.modifiers;
        _pattern = std::move(parsed.pattern);
        _regex = std::move(compiled.regex);
        _directoryOnly = compiled.directoryOnly;
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

// Changes the kind alone; modifiers, pattern and compiled expression stay.
void VuriTransferFileFilter::setRule(uint8_t rule) {
    if (!supportsRule(rule)) {
        refuse(__LINE__);
    }
    _rule = rule;
}

void VuriTransferFileFilter::setPatternOrFilename(const std::string& pattern) {
    try {
        // Compiled before any member changes, so that text and expression keep matching if this
        // throws. An empty pattern leaves no expression, and the rule then matches nothing.
        CompiledPattern compiled = compilePattern(pattern);
        _pattern = pattern;
        _regex = std::move(compiled.regex);
        _directoryOnly = compiled.directoryOnly;
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

bool VuriTransferFileFilter::performFilter(const std::string& specifier, bool isDirectory, uint8_t operation,
                                           bool& accepted, bool& rejected) const {
    const bool result = _evaluate(specifier, isDirectory, operation, accepted, rejected);
    // Checked before the call because its arguments build escaped strings, which would otherwise
    // cost time for each rule and path.
    if (SEFOLogGetLevel() <= 2) {
        _SEFOLogDebug(kClazz, 0, __LINE__,
                      "perform_filter done result[%d, acc=%d, rej=%d], input[%s, %d, %02X], filter[%s, invalid=%d]",
                      result ? 1 : 0, accepted ? 1 : 0, rejected ? 1 : 0, ZyrdtSafeName::escape(specifier).c_str(),
                      isDirectory ? 1 : 0, operation, ZyrdtSafeName::escape(toString()).c_str(), _invalid ? 1 : 0);
    }
    return result;
}

bool VuriTransferFileFilter::_evaluate(const std::string& specifier, bool isDirectory, uint8_t operation,
                                       bool& accepted, bool& rejected) const {
    // Tested before the kind, so an invalidated rule answers false even where its kind would make
    // the check below throw.
    if (_invalid || specifier.empty() || specifier == "/") {
        return false;
    }
    if (_rule == RULE_MERGE || _rule == RULE_DIR_MERGE || _rule == RULE_CLEAR) {
        return false;
    }
    if (!supportsRule(_rule)) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
    const Outcome outcome = outcomeOf(operation, _rule);
    if (outcome == Outcome::kUnknownOperation) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "perform_filter skipped [unexpected_op].");
        return false;
    }
    // These cases end before negation is applied: a negated "build/" does not match a plain file,
    // and a negated rule without a pattern matches nothing.
    if (outcome == Outcome::kNever || !_regex || (_directoryOnly && !isDirectory)) {
        return false;
    }
    bool matched = _directoryOnly ? _regex->matches(specifier + "/") : _regex->matches(specifier);
    if (hasModifiers(MODIFIER_NEGATE)) {
        matched = !matched;
    }
    if (!matched) {
        return false;
    }
    (outcome == Outcome::kAccepted ? accepted : rejected) = true;
    return true;
}

// Writes negation but not the work-file marker, so the text of an "exclude,Z" rule does not load
// back as the same rule.
std::string VuriTransferFileFilter::toString() const {
    std::string text = wordOf(_rule);
    if (hasModifiers(MODIFIER_NEGATE)) {
        text += ",!";
    }
    text += ' ';
    text += _pattern;
    return text;
}

// Throws whatever the argument, which is not read; the import below does the same.
void VuriTransferFileFilter::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(kClazz, __LINE__);
}

void VuriTransferFileFilter::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(kClazz, __LINE__);
}

}  // namespace _zyr::driver::transfer::filter
