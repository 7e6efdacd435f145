#include "client/sync/VeskSyncZsyncOptionParser.h"

#include <QDebug>

#include "client/sync/VeskSyncFilter.h"
#include "client/sync/VeskSynchronizationRunConfiguration.h"

const QString VeskSyncZsyncOptionParser::ZSYNC_OPT_LINKS_ = QStringLiteral("--links");
const QString VeskSyncZsyncOptionParser::ZSYNC_OPT_SAFE_LINKS_ = QStringLiteral("--safe-links");
const QString VeskSyncZsyncOptionParser::ZSYNC_OPT_COPY_LINKS_ = QStringLiteral("--copy-links");
const QString VeskSyncZsyncOptionParser::ZSYNC_OPT_COPY_DIRLINKS_ = QStringLiteral("--copy-dirlinks");
const QString VeskSyncZsyncOptionParser::ZSYNC_OPT_COPY_UNSAFE_LINKS_ = QStringLiteral("--copy-unsafe-links");
const QString VeskSyncZsyncOptionParser::ZSYNC_OPT_PERMS_ = QStringLiteral("--perms");
const QString VeskSyncZsyncOptionParser::ZSYNC_OPT_EXEC_ = QStringLiteral("--executability");
const QString VeskSyncZsyncOptionParser::ZSYNC_OPT_OWNER_ = QStringLiteral("--owner");
const QString VeskSyncZsyncOptionParser::ZSYNC_OPT_GROUP_ = QStringLiteral("--group");
const QString VeskSyncZsyncOptionParser::ZSYNC_OPT_DEV_ = QStringLiteral("--devices");
const QString VeskSyncZsyncOptionParser::ZSYNC_OPT_SPEC_ = QStringLiteral("--specials");
const QString VeskSyncZsyncOptionParser::ZSYNC_OPT_NUMID_ = QStringLiteral("--numeric-ids");
const QString VeskSyncZsyncOptionParser::ZSYNC_OPT_CHMOD_ = QStringLiteral("--chmod");
const QString VeskSyncZsyncOptionParser::ZSYNC_OPT_USERMAP_ = QStringLiteral("--usermap");
const QString VeskSyncZsyncOptionParser::ZSYNC_OPT_GROUPMAP_ = QStringLiteral("--groupmap");
const QString VeskSyncZsyncOptionParser::ZSYNC_OPT_CHOWN_ = QStringLiteral("--chown");
const QChar VeskSyncZsyncOptionParser::ZSYNC_OPT_LINKS_SHORT_ = QLatin1Char('l');
const QChar VeskSyncZsyncOptionParser::ZSYNC_OPT_COPY_LINKS_SHORT_ = QLatin1Char('L');
const QChar VeskSyncZsyncOptionParser::ZSYNC_OPT_COPY_DIRLINKS_SHORT_ = QLatin1Char('k');
const QChar VeskSyncZsyncOptionParser::ZSYNC_OPT_PERMS_SHORT_ = QLatin1Char('p');
const QChar VeskSyncZsyncOptionParser::ZSYNC_OPT_EXEC_SHORT_ = QLatin1Char('E');
const QChar VeskSyncZsyncOptionParser::ZSYNC_OPT_OWNER_SHORT_ = QLatin1Char('o');
const QChar VeskSyncZsyncOptionParser::ZSYNC_OPT_GROUP_SHORT_ = QLatin1Char('g');
const QChar VeskSyncZsyncOptionParser::ZSYNC_OPT_DEV_SPEC_SHORT_ = QLatin1Char('D');
const QString VeskSyncZsyncOptionParser::SUPPORTED_OPTIONS_TEXT_ = QStringLiteral(
    "--links(l), --safe-links, --copy-links(L), --copy-dirlinks(k), --copy-unsafe-links, --perms(p), "
    "--executability(E), --owner(o), --group(g), --devices(D), --specials(D), --numeric-ids, --chmod=CHMOD, "
    "--usermap=STRING, --groupmap=STRING, --chown=USER[:GROUP]");

const char* const VeskSyncZsyncOptionParser::ENGINE_WORK_FILES_ = "exclude,Z";

namespace {

// The twelve switches in table order.
const QString* const SWITCHES[] = {
    &VeskSyncZsyncOptionParser::ZSYNC_OPT_LINKS_,
    &VeskSyncZsyncOptionParser::ZSYNC_OPT_SAFE_LINKS_,
    &VeskSyncZsyncOptionParser::ZSYNC_OPT_COPY_LINKS_,
    &VeskSyncZsyncOptionParser::ZSYNC_OPT_COPY_DIRLINKS_,
    &VeskSyncZsyncOptionParser::ZSYNC_OPT_COPY_UNSAFE_LINKS_,
    &VeskSyncZsyncOptionParser::ZSYNC_OPT_PERMS_,
    &VeskSyncZsyncOptionParser::ZSYNC_OPT_EXEC_,
    &VeskSyncZsyncOptionParser::ZSYNC_OPT_OWNER_,
    &VeskSyncZsyncOptionParser::ZSYNC_OPT_GROUP_,
    &VeskSyncZsyncOptionParser::ZSYNC_OPT_DEV_,
    &VeskSyncZsyncOptionParser::ZSYNC_OPT_SPEC_,
    &VeskSyncZsyncOptionParser::ZSYNC_OPT_NUMID_,
};

// A value option's parser: the rest of the token after the option word.
bool parseValueOption(const char* tag, const QString& token, const QString& option, bool mapForm, QString& value,
                      bool& pending) {
    const QString prefix = QStringLiteral("kob::cmdr::sync_ext_wdgt::parse_zsync_%1_opt").arg(QLatin1String(tag));
    qDebug().noquote() << prefix + QStringLiteral(" ...");
    const QString rest = token.mid(option.size());
    if (rest.isEmpty()) {
        pending = true;
        qDebug().noquote() << prefix + QStringLiteral(" pending [next_is_value].");
        return true;
    }
    if (!rest.startsWith(QLatin1Char('='))) {
        qDebug().noquote() << prefix + QStringLiteral(" skipped [unexpected_format].");
        return false;
    }
    const QString v = rest.mid(1);
    if (mapForm ? !VeskSyncZsyncOptionParser::_validateXxxmapOption(v) : v.isEmpty()) {
        qDebug().noquote() << prefix + QStringLiteral(" skipped [unexpected_value");
        return false;
    }
    value = v;
    qDebug().noquote() << prefix + QStringLiteral(" done (") + v + QStringLiteral(").");
    return true;
}

void parseFailed(const char* reason) {
    qDebug().noquote()
        << QStringLiteral("kob::cmdr::sync_ext_wdgt::parse_zsync_opt skipped [%1].").arg(QLatin1String(reason));
}

}  // namespace

bool VeskSyncZsyncOptionParser::_parseZsyncChmodOption(const QString& token, QString& value, bool& pending) {
    return parseValueOption("chmod", token, ZSYNC_OPT_CHMOD_, false, value, pending);
}

bool VeskSyncZsyncOptionParser::_parseZsyncUsermapOption(const QString& token, QString& value, bool& pending) {
    return parseValueOption("usermap", token, ZSYNC_OPT_USERMAP_, true, value, pending);
}

bool VeskSyncZsyncOptionParser::_parseZsyncGroupmapOption(const QString& token, QString& value, bool& pending) {
    return parseValueOption("groupmap", token, ZSYNC_OPT_GROUPMAP_, true, value, pending);
}

bool VeskSyncZsyncOptionParser::_parseZsyncChownOption(const QString& token, QString& value, bool& pending) {
    return parseValueOption("chown", token, ZSYNC_OPT_CHOWN_, false, value, pending);
}

bool VeskSyncZsyncOptionParser::_validateXxxmapOption(const QString& value) {
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    return colon >= 0 && value.count(QLatin1Char(':')) == 1 && colon + 1 < value.size();
}

bool VeskSyncZsyncOptionParser::_getZsyncLongOption(QChar letter, QList<QString>& options) {
    if (letter == ZSYNC_OPT_LINKS_SHORT_) {
        options.append(ZSYNC_OPT_LINKS_);
    } else if (letter == ZSYNC_OPT_COPY_LINKS_SHORT_) {
        options.append(ZSYNC_OPT_COPY_LINKS_);
    } else if (letter == ZSYNC_OPT_COPY_DIRLINKS_SHORT_) {
        options.append(ZSYNC_OPT_COPY_DIRLINKS_);
    } else if (letter == ZSYNC_OPT_PERMS_SHORT_) {
        options.append(ZSYNC_OPT_PERMS_);
    } else if (letter == ZSYNC_OPT_EXEC_SHORT_) {
        options.append(ZSYNC_OPT_EXEC_);
    } else if (letter == ZSYNC_OPT_OWNER_SHORT_) {
        options.append(ZSYNC_OPT_OWNER_);
    } else if (letter == ZSYNC_OPT_GROUP_SHORT_) {
        options.append(ZSYNC_OPT_GROUP_);
    } else if (letter == ZSYNC_OPT_DEV_SPEC_SHORT_) {
        options.append(ZSYNC_OPT_DEV_);
        options.append(ZSYNC_OPT_SPEC_);
    } else {
        return false;
    }
    return true;
}

bool VeskSyncZsyncOptionParser::_hasZsyncOption(const QList<QString>& options, const QString& name) {
    return options.contains(name);
}

bool VeskSyncZsyncOptionParser::_isSupportedZsyncShortOption(QChar letter) {
    QList<QString> ignored;
    return _getZsyncLongOption(letter, ignored);
}

bool VeskSyncZsyncOptionParser::_isSupportedZsyncOptionDesc(const QString& text) {
    for (const QString* option : SWITCHES) {
        if (text == *option) return true;
    }
    return text.startsWith(ZSYNC_OPT_CHMOD_) || text.startsWith(ZSYNC_OPT_USERMAP_) ||
           text.startsWith(ZSYNC_OPT_GROUPMAP_) || text.startsWith(ZSYNC_OPT_CHOWN_);
}

bool VeskSyncZsyncOptionParser::_parseZsyncOption(const QString& token, bool asValue, QList<QString>& options,
                                                  QString& value, bool& pending) {
    qDebug() << "kob::cmdr::sync_ext_wdgt::parse_zsync_opt ...";
    if (asValue) {
        const bool map = options.contains(ZSYNC_OPT_USERMAP_) || options.contains(ZSYNC_OPT_GROUPMAP_);
        if (map && !_validateXxxmapOption(token)) {
            parseFailed(options.contains(ZSYNC_OPT_USERMAP_) ? "unexpected_usermap_value"
                                                             : "unexpected_groupmap_value");
            return false;
        }
        value = token;
        qDebug().noquote() << QStringLiteral("kob::cmdr::sync_ext_wdgt::parse_zsync_opt done (value ") + token +
                                  QStringLiteral(").");
        return true;
    }
    if (token.startsWith(QLatin1String("--"))) {
        struct ValueOption {
            const QString* option;
            bool (*parse)(const QString&, QString&, bool&);
            const char* failure;
        };
        const ValueOption valueOptions[] = {
            {&ZSYNC_OPT_CHMOD_, &_parseZsyncChmodOption, "parse_chmod_failed"},
            {&ZSYNC_OPT_USERMAP_, &_parseZsyncUsermapOption, "parse_usermap_failed"},
            {&ZSYNC_OPT_GROUPMAP_, &_parseZsyncGroupmapOption, "parse_groupmap_failed"},
            {&ZSYNC_OPT_CHOWN_, &_parseZsyncChownOption, "parse_chown_failed"},
        };
        bool found = false;
        for (const ValueOption& v : valueOptions) {
            if (!token.startsWith(*v.option)) continue;
            if (!v.parse(token, value, pending)) {
                parseFailed(v.failure);
                return false;
            }
            options.append(*v.option);
            found = true;
            break;
        }
        for (const QString* option : SWITCHES) {
            if (found) break;
            if (token == *option) {
                options.append(*option);
                found = true;
            }
        }
        if (!found) {
            parseFailed("unknown_opt");
            return false;
        }
        qDebug() << "kob::cmdr::sync_ext_wdgt::parse_zsync_opt done (long).";
        return true;
    }
    if (token.startsWith(QLatin1Char('-'))) {
        if (token.size() == 1) {
            parseFailed("empty_short_opts");
            return false;
        }
        for (qsizetype i = 1; i < token.size(); ++i) {
            if (!_getZsyncLongOption(token[i], options)) {
                parseFailed("unknown_opt2");
                return false;
            }
        }
        qDebug() << "kob::cmdr::sync_ext_wdgt::parse_zsync_opt done (short).";
        return true;
    }
    parseFailed("unknown_opt3");
    return false;
}

template <typename Done>
bool VeskSyncZsyncOptionParser::walk(const QString& line, bool& pendingAtEnd, Done done) {
    QList<QString> options;
    QString value;
    bool asValue = false;
    for (const QString& part : line.split(QLatin1Char(' '))) {
        const QString token = part.trimmed();
        if (token.isEmpty()) continue;
        bool pending = false;
        const bool wasValue = asValue;
        if (!_parseZsyncOption(token, asValue, options, value, pending)) return false;
        if (pending) {
            asValue = true;
            continue;
        }
        if (done(options, value, wasValue)) {
            pendingAtEnd = false;
            return true;
        }
        options.clear();
        value = QString();
        asValue = false;
    }
    pendingAtEnd = asValue;
    return true;
}

bool VeskSyncZsyncOptionParser::_includeZsyncOption(const QString& line, const QString& option, QString& value) {
    qDebug().noquote() << QStringLiteral("kob::cmdr::sync_ext_wdgt::include_zsync_opt line ") + line +
                              QStringLiteral(" name_to_check ") + option + QStringLiteral(" ...");
    bool found = false, pendingAtEnd = false;
    const bool parsed = walk(line, pendingAtEnd, [&](const QList<QString>& options, const QString& v, bool wasValue) {
        if (!options.contains(option)) return false;
        const bool asValue = wasValue || !v.isNull();
        if (asValue) value = v;
        qDebug().noquote() << QStringLiteral("kob::cmdr::sync_ext_wdgt::include_zsync_opt done (as_val= ") +
                                  (asValue ? QStringLiteral("true") : QStringLiteral("false")) +
                                  QStringLiteral(" val=") + v + QStringLiteral(").");
        found = true;
        return true;
    });
    if (!parsed) {
        qDebug() << "kob::cmdr::sync_ext_wdgt::include_zsync_opt skipped [parse_failed].";
        return false;
    }
    if (!found) qDebug() << "kob::cmdr::sync_ext_wdgt::include_zsync_opt skipped [opt_not_found].";
    return found;
}

bool VeskSyncZsyncOptionParser::hasSwitch(const QString& line, const QString& option) {
    QString ignored;
    return _includeZsyncOption(line, option, ignored);
}

QString VeskSyncZsyncOptionParser::valueOf(const QString& line, const QString& option) {
    QString value;
    return _includeZsyncOption(line, option, value) ? value : QString();
}

bool VeskSyncZsyncOptionParser::canRun(const QString& line) {
    qDebug() << "kob::cmdr::sync_ext_wdgt::can_run_on_zsync_cmd_line_opts ...";
    if (line.isEmpty()) {
        qDebug() << "kob::cmdr::sync_ext_wdgt::can_run_on_zsync_cmd_line_opts done (text_empty).";
        return true;
    }
    bool pendingAtEnd = false;
    const bool enabled =
        walk(line, pendingAtEnd, [](const QList<QString>&, const QString&, bool) { return false; }) && !pendingAtEnd;
    qDebug("kob::cmdr::sync_ext_wdgt::can_run_on_zsync_cmd_line_opts done (enabled=%d).", enabled ? 1 : 0);
    return enabled;
}

QString VeskSyncZsyncOptionParser::lineOf(const VeskSynchronizationRunConfiguration& c) {
    const bool switches[] = {
        c.zsyncOptionsLinks(),         c.zsyncOptionsSafeLinks(),       c.zsyncOptionsCopyLinks(),
        c.zsyncOptionsCopyDirlinks(),  c.zsyncOptionsCopyUnsafeLinks(), c.zsyncOptionsPerms(),
        c.zsyncOptionsExecutability(), c.zsyncOptionsOwner(),           c.zsyncOptionsGroup(),
        c.zsyncOptionsDevices(),       c.zsyncOptionsSpecials(),        c.zsyncOptionsNumericIds()};
    QStringList items;
    for (size_t i = 0; i < std::size(switches); ++i) {
        if (switches[i]) items.append(*SWITCHES[i]);
    }
    const std::pair<const QString*, QString> values[] = {{&ZSYNC_OPT_CHMOD_, c.zsyncOptionsChmod()},
                                                         {&ZSYNC_OPT_USERMAP_, c.zsyncOptionsUsermap()},
                                                         {&ZSYNC_OPT_GROUPMAP_, c.zsyncOptionsGroupmap()},
                                                         {&ZSYNC_OPT_CHOWN_, c.zsyncOptionsChown()}};
    for (const auto& [option, value] : values) {
        if (!value.isEmpty()) items.append(*option + QLatin1Char('=') + value);
    }
    return items.join(QLatin1Char(' '));
}

void VeskSyncZsyncOptionParser::queryFilters(std::list<std::string>& filters, const QStringList& fields,
                                             bool multiPlatformChecked, bool multiPlatform) {
    for (const QString& field : fields) {
        if (field.isEmpty()) continue;
        const bool shortForm = field == VeskSyncFilter::ZYR_EXCLUDE_ || field == QLatin1String("-H");
        if (!multiPlatform) {
            filters.push_back(shortForm ? "-H" : field.toStdString());
            continue;
        }
        // The engine knows the built-in exclusion by a letter of its own:
        // the client's spelling would end the run.
        if (shortForm || VeskSyncFilter::_normalize(field) == QLatin1String("exclude,H")) {
            filters.push_back(ENGINE_WORK_FILES_);
            if (multiPlatformChecked) filters.push_back(ENGINE_WORK_FILES_);
        } else {
            filters.push_back(field.toStdString());
        }
    }
}

QStringList VeskSyncZsyncOptionParser::fieldsOf(const VeskSynchronizationRunConfiguration& configuration, int count) {
    QStringList rules, fields;
    configuration.queryFilters(rules);
    for (const QString& rule : rules) {
        if (fields.size() >= count) break;
        if (VeskSyncFilter::validate(rule)) fields.append(rule);
    }
    return fields;
}
