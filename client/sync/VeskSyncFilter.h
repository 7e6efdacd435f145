#pragma once

#include <QChar>
#include <QString>

// Decides whether one line of a filter field is a rule a synchronisation
// may carry: rsync's filter-rule syntax reduced to nine rule kinds, the
// separator, negation and the built-in exclusion modifier, plus the line
// "--zyr-exclude". It only validates; the engine applies the rules.
class VeskSyncFilter {
public:
    static const QChar RULE_EXCLUDE_CHAR_, RULE_INCLUDE_CHAR_, RULE_MERGE_CHAR_, RULE_DIR_MERGE_CHAR_, RULE_HIDE_CHAR_,
        RULE_SHOW_CHAR_, RULE_PROTECT_CHAR_, RULE_RISK_CHAR_, RULE_CLEAR_CHAR_;
    static const QString RULE_EXCLUDE_STR_, RULE_INCLUDE_STR_, RULE_MERGE_STR_, RULE_DIR_MERGE_STR_, RULE_HIDE_STR_,
        RULE_SHOW_STR_, RULE_PROTECT_STR_, RULE_RISK_STR_, RULE_CLEAR_STR_, RULE_EXCLUDE_FROM_STR_,
        RULE_INCLUDE_FROM_STR_;
    static const QString ZYR_EXCLUDE_;

    VeskSyncFilter() = default;
    virtual ~VeskSyncFilter() = default;

    // True when the line may be used as a rule; an empty line is valid.
    static bool validate(const QString& line);

    // The line in its long form when it begins with a short form, unchanged
    // when it begins with a long word, else a null string.
    static QString _normalize(const QString& line);
    // Parses a normalised line.
    static bool _load(const QString& line);
    static bool _supportsShortRule(QChar c);
    static bool _supportsLongRule(const QString& line);
};
