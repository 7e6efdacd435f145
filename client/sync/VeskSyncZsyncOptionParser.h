#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <list>
#include <string>

class VeskSynchronizationRunConfiguration;

// The zsync option line of a synchronisation run: rsync's options of the
// same names, twelve switches and four values, read from the line at the
// moment each is asked for. The extension page holds the line; this class
// reads it, writes a stored run back into it and builds the page's filter
// list.
class VeskSyncZsyncOptionParser {
public:
    static const QString ZSYNC_OPT_LINKS_, ZSYNC_OPT_SAFE_LINKS_, ZSYNC_OPT_COPY_LINKS_, ZSYNC_OPT_COPY_DIRLINKS_,
        ZSYNC_OPT_COPY_UNSAFE_LINKS_, ZSYNC_OPT_PERMS_, ZSYNC_OPT_EXEC_, ZSYNC_OPT_OWNER_, ZSYNC_OPT_GROUP_,
        ZSYNC_OPT_DEV_, ZSYNC_OPT_SPEC_, ZSYNC_OPT_NUMID_, ZSYNC_OPT_CHMOD_, ZSYNC_OPT_USERMAP_, ZSYNC_OPT_GROUPMAP_,
        ZSYNC_OPT_CHOWN_;
    static const QChar ZSYNC_OPT_LINKS_SHORT_, ZSYNC_OPT_COPY_LINKS_SHORT_, ZSYNC_OPT_COPY_DIRLINKS_SHORT_,
        ZSYNC_OPT_PERMS_SHORT_, ZSYNC_OPT_EXEC_SHORT_, ZSYNC_OPT_OWNER_SHORT_, ZSYNC_OPT_GROUP_SHORT_,
        ZSYNC_OPT_DEV_SPEC_SHORT_;
    // The fixed list of the accepted options shown beside the line.
    static const QString SUPPORTED_OPTIONS_TEXT_;
    // The engine's spelling of the built-in exclusion.
    static const char* const ENGINE_WORK_FILES_;

    // Whether the line holds the option; a value option's value goes to
    // value. The first occurrence decides; a line that fails to parse
    // before it, or a value still pending at its end, holds nothing.
    static bool _includeZsyncOption(const QString& line, const QString& option, QString& value);
    // A switch's state, and a value option's value (null when absent).
    static bool hasSwitch(const QString& line, const QString& option);
    static QString valueOf(const QString& line, const QString& option);
    // Whether the line lets a run start: empty, or every token well formed
    // and no value pending at its end.
    static bool canRun(const QString& line);

    // The line that shows a stored run's zsync settings.
    static QString lineOf(const VeskSynchronizationRunConfiguration& configuration);

    // The page's filter list from its fields: an empty field adds nothing;
    // any other text goes as it is, except the built-in exclusion. Without
    // multiPlatform this is the form a run history keeps: "--zyr-exclude"
    // and "-H" add "-H". With it, the form handed to the engine: every
    // spelling of the built-in exclusion ("--zyr-exclude", "-H",
    // "exclude,H", ...) adds the engine's work-file rule ENGINE_WORK_FILES_,
    // which the engine reads, and a second one at once when the
    // multi-platform form is chosen.
    static void queryFilters(std::list<std::string>& filters, const QStringList& fields, bool multiPlatformChecked,
                             bool multiPlatform);
    // The fields a stored run's rules fill: the valid ones, at most count.
    static QStringList fieldsOf(const VeskSynchronizationRunConfiguration& configuration, int count);

    static bool _parseZsyncOption(const QString& token, bool asValue, QList<QString>& options, QString& value,
                                  bool& pending);
    static bool _parseZsyncChmodOption(const QString& token, QString& value, bool& pending);
    static bool _parseZsyncUsermapOption(const QString& token, QString& value, bool& pending);
    static bool _parseZsyncGroupmapOption(const QString& token, QString& value, bool& pending);
    static bool _parseZsyncChownOption(const QString& token, QString& value, bool& pending);
    static bool _getZsyncLongOption(QChar letter, QList<QString>& options);
    // Exactly one ":" with at least one character after it.
    static bool _validateXxxmapOption(const QString& value);
    static bool _hasZsyncOption(const QList<QString>& options, const QString& name);
    static bool _isSupportedZsyncShortOption(QChar letter);
    static bool _isSupportedZsyncOptionDesc(const QString& text);

private:
    // Walks the line's tokens; after each complete one, done (its options,
    // its value, whether it was a value token) may end the walk by
    // answering true. False when a token fails to parse.
    template <typename Done>
    static bool walk(const QString& line, bool& pendingAtEnd, Done done);
};
