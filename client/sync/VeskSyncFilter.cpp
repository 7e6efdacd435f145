/*
 * Checks a filter line in two stages: validate settles the empty line and the one literal option,
 * _normalize rewrites a short form into its long word, and _load parses that long form. The RULES
 * table drives both stages, so a line is read the same way whichever form it was typed in. The
 * functions keep no state between calls. A refusal reaches the caller only as false, and its
 * reason goes to the debug log.
 */
#include "client/sync/VeskSyncFilter.h"

#include <QDebug>

#include "client/shell/VeskUtility.h"

// Matching is case-sensitive. The short forms are punctuation or capitals while the long words
// start in lower case, so "hide x" is not taken for the short form H.
const QChar VeskSyncFilter::RULE_EXCLUDE_CHAR_ = QLatin1Char('-');
const QChar VeskSyncFilter::RULE_INCLUDE_CHAR_ = QLatin1Char('+');
const QChar VeskSyncFilter::RULE_MERGE_CHAR_ = QLatin1Char('.');
const QChar VeskSyncFilter::RULE_DIR_MERGE_CHAR_ = QLatin1Char(':');
const QChar VeskSyncFilter::RULE_HIDE_CHAR_ = QLatin1Char('H');
const QChar VeskSyncFilter::RULE_SHOW_CHAR_ = QLatin1Char('S');
const QChar VeskSyncFilter::RULE_PROTECT_CHAR_ = QLatin1Char('P');
const QChar VeskSyncFilter::RULE_RISK_CHAR_ = QLatin1Char('R');
const QChar VeskSyncFilter::RULE_CLEAR_CHAR_ = QLatin1Char('!');
const QString VeskSyncFilter::RULE_EXCLUDE_STR_ = QStringLiteral("exclude");
const QString VeskSyncFilter::RULE_INCLUDE_STR_ = QStringLiteral("include");
const QString VeskSyncFilter::RULE_MERGE_STR_ = QStringLiteral("merge");
const QString VeskSyncFilter::RULE_DIR_MERGE_STR_ = QStringLiteral("dir-merge");
const QString VeskSyncFilter::RULE_HIDE_STR_ = QStringLiteral("hide");
const QString VeskSyncFilter::RULE_SHOW_STR_ = QStringLiteral("show");
const QString VeskSyncFilter::RULE_PROTECT_STR_ = QStringLiteral("protect");
const QString VeskSyncFilter::RULE_RISK_STR_ = QStringLiteral("risk");
const QString VeskSyncFilter::RULE_CLEAR_STR_ = QStringLiteral("clear");
const QString VeskSyncFilter::RULE_EXCLUDE_FROM_STR_ = QStringLiteral("exclude_from");
const QString VeskSyncFilter::RULE_INCLUDE_FROM_STR_ = QStringLiteral("include_from");
const QString VeskSyncFilter::ZYR_EXCLUDE_ = QStringLiteral("--zyr-exclude");

namespace {

// Holds addresses of the static members rather than copies, which lets _load identify the matched
// kind by comparing pointers.
struct Rule {
    const QChar* shortForm;
    const QString* word;
};

// The nine kinds in the order their long words are tested.
const Rule RULES[] = {
    {&VeskSyncFilter::RULE_EXCLUDE_CHAR_, &VeskSyncFilter::RULE_EXCLUDE_STR_},
    {&VeskSyncFilter::RULE_INCLUDE_CHAR_, &VeskSyncFilter::RULE_INCLUDE_STR_},
    {&VeskSyncFilter::RULE_MERGE_CHAR_, &VeskSyncFilter::RULE_MERGE_STR_},
    {&VeskSyncFilter::RULE_DIR_MERGE_CHAR_, &VeskSyncFilter::RULE_DIR_MERGE_STR_},
    {&VeskSyncFilter::RULE_HIDE_CHAR_, &VeskSyncFilter::RULE_HIDE_STR_},
    {&VeskSyncFilter::RULE_SHOW_CHAR_, &VeskSyncFilter::RULE_SHOW_STR_},
    {&VeskSyncFilter::RULE_PROTECT_CHAR_, &VeskSyncFilter::RULE_PROTECT_STR_},
    {&VeskSyncFilter::RULE_RISK_CHAR_, &VeskSyncFilter::RULE_RISK_STR_},
    {&VeskSyncFilter::RULE_CLEAR_CHAR_, &VeskSyncFilter::RULE_CLEAR_STR_},
};

// Returns false so that a parse step can log its reason and leave in one statement.
bool rejected(const char* reason) {
    qDebug().noquote() << QStringLiteral("kob::cmdr::sync_fltr::load skipped [%1].").arg(QLatin1String(reason));
    return false;
}

}  // namespace

bool VeskSyncFilter::validate(const QString& line) {
    qDebug().noquote() << QStringLiteral("kob::cmdr::sync_fltr::validate ") + line + QStringLiteral(" ...");
    if (line.isEmpty()) {
        qDebug() << "kob::cmdr::sync_fltr::validate done (empty).";
        return true;
    }
    // Must come before _normalize: the leading "-" would otherwise turn this line into
    // "exclude,-zyr-exclude", which _load refuses at the second "-". The whole line has to match,
    // so a trailing space is enough to miss this case.
    if (line == ZYR_EXCLUDE_) {
        qDebug() << "kob::cmdr::sync_fltr::validate done (--zyr-exclude).";
        return true;
    }
    const QString normalized = _normalize(line);
    if (normalized.isEmpty()) {
        qDebug() << "kob::cmdr::sync_fltr::validate skipped [cannot_normalize].";
        return false;
    }
    const bool result = _load(normalized);
    qDebug("kob::cmdr::sync_fltr::validate done (result=%d).", result ? 1 : 0);
    return result;
}

QString VeskSyncFilter::_normalize(const QString& line) {
    qDebug().noquote() << QStringLiteral("kob::cmdr::sync_fltr::normalize ") + line + QStringLiteral(" ...");
    QString result;
    const QChar first = VeskUtility::readChar(line, 0);
    for (const Rule& rule : RULES) {
        if (first != *rule.shortForm) continue;
        result = *rule.word;
        const QChar second = VeskUtility::readChar(line, 1);
        // Modifiers written straight after the short form need the comma that _load expects: "-!
        // *.o" becomes "exclude,! *.o", while "- *.o" becomes "exclude *.o" without one.
        if (second != QLatin1Char(' ') && second != QLatin1Char(',') && !second.isNull()) result += QLatin1Char(',');
        result += VeskUtility::sliced(line, 1);
        break;
    }
    // Still null only if no short form matched, since each match starts from a non-empty word.
    if (result.isNull()) {
        if (!_supportsLongRule(line)) {
            qDebug() << "kob::cmdr::sync_fltr::validate skipped [unknown_option].";
            return QString();
        }
        result = line;
    }
    qDebug().noquote() << QStringLiteral("kob::cmdr::sync_fltr::normalize done (") + result + QStringLiteral(").");
    return result;
}

bool VeskSyncFilter::_load(const QString& line) {
    qDebug().noquote() << QStringLiteral("kob::cmdr::sync_fltr::load ") + line + QStringLiteral(" ...");
    if (line.isEmpty()) {
        qDebug() << "kob::cmdr::sync_fltr::load done (empty).";
        return true;
    }
    const QString* word = nullptr;
    for (const Rule& rule : RULES) {
        // No word in the table is a prefix of another, so the first match is the only one.
        if (line.startsWith(*rule.word)) {
            word = rule.word;
            break;
        }
    }
    if (!word) return rejected("unknown_rule");
    const bool clear = word == &RULE_CLEAR_STR_, exclude = word == &RULE_EXCLUDE_STR_;
    int64_t cursor = word->size();
    // Nothing may follow the word, not even a space: "!" becomes "clear" and passes, "!x" becomes
    // "clear,x" and fails.
    if (clear && !VeskUtility::readChar(line, cursor).isNull()) return rejected("too_long_clear_rule");

    bool separator = false, negation = false, builtIn = false;
    // Reads modifiers up to a space or the end of the line. One comma must precede them and a
    // second is refused; a comma with no modifier after it is accepted. The end is recognised by
    // the null character from readChar.
    for (;; ++cursor) {
        const QChar c = VeskUtility::readChar(line, cursor);
        if (c == QLatin1Char(',')) {
            if (separator) return rejected("double_modifier_separator");
            separator = true;
        } else if (c == QLatin1Char('!')) {
            if (!separator) return rejected("modifier_not_starts_with_separator");
            negation = true;
        } else if (c == QLatin1Char('H')) {
            if (!separator) return rejected("modifier_not_starts_with_separator");
            if (!exclude) return rejected("not_exclude_for_H_modifier");
            builtIn = true;
        } else if (c == QLatin1Char(' ') || c.isNull()) {
            break;
        } else {
            return rejected("unknown_modifier");
        }
    }
    if (negation && builtIn) return rejected("not_H_modifier_only");

    // Drops all spaces before the pattern, so a rule followed only by spaces counts as having
    // none. Later spaces stay in the pattern.
    while (VeskUtility::readChar(line, cursor) == QLatin1Char(' ')) {
        qDebug().noquote() << QStringLiteral("kob::cmdr::sync_fltr::load skipping ws cursor ") +
                                  VeskUtility::readChar(line, cursor) + QStringLiteral(" pos ") +
                                  QString::number(cursor);
        ++cursor;
    }
    const QString pattern = VeskUtility::sliced(line, cursor);
    qDebug().noquote() << QStringLiteral("kob::cmdr::sync_fltr::load desc ") + pattern + QStringLiteral(" pos ") +
                              QString::number(cursor);
    // "-H" becomes "exclude,H" and must have no pattern, so "-H foo" fails. Apart from that form
    // and clear, a pattern is required: "+" alone fails.
    if (!pattern.isEmpty()) {
        if (exclude && builtIn) return rejected("H_modifier_has_trailing_desc");
    } else if (!clear && !(exclude && builtIn)) {
        return rejected("cannot_accept_empty_trailing_desc");
    }
    qDebug() << "kob::cmdr::sync_fltr::load done (result=1).";
    return true;
}

bool VeskSyncFilter::_supportsShortRule(QChar c) {
    for (const Rule& rule : RULES) {
        if (c == *rule.shortForm) return true;
    }
    return false;
}

// Tests the prefix only. "excludefoo" passes here and is refused by _load at the "f".
bool VeskSyncFilter::_supportsLongRule(const QString& line) {
    if (line.isEmpty()) return false;
    for (const Rule& rule : RULES) {
        if (line.startsWith(*rule.word)) return true;
    }
    return line.startsWith(RULE_EXCLUDE_FROM_STR_) || line.startsWith(RULE_INCLUDE_FROM_STR_);
}
