#pragma once
// The file filters of one transfer, which answer the engine's file-filter
// question: an entry passes unless an exclude filter matches its name and
// the include filter does not; folders are judged by the folder filters,
// everything else by the file filters. A filter takes part only when its
// pattern is not empty and is a valid expression.
#include <QRegularExpression>
#include <QString>

struct VeskSessionOperationFileFilter {
    QRegularExpression includeFilesRegex, excludeFilesRegex, includeDirsRegex, excludeDirsRegex;

    // True when the entry at sourcePath (its name decides) is transferred.
    bool passes(const QString& sourcePath, bool folder) const;
};
