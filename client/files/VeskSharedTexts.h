#pragma once
// One copy of the short texts that repeat across the rows of a folder (an
// owner, a group, a modes text, a type name): every row that shows the same
// texts holds the same record of implicitly shared strings, not heap blocks
// and string members of its own.
#include <QString>
#include <memory>

namespace VeskSharedTexts {

// The texts of a row that most rows of a folder share with many others:
// the folder that holds the entry, and what it is and whose.
struct Traits {
    QString directory, type, typeDisplayName, modes, owner, group;
    bool operator==(const Traits& other) const {
        return directory == other.directory && type == other.type && typeDisplayName == other.typeDisplayName &&
               modes == other.modes && owner == other.owner && group == other.group;
    }
};

// The table's copy of the text, or of the record, taken in when it is
// new. Each thread keeps its own small tables, so that threads that make
// rows at once never wait on one another, and a full table starts afresh
// (what was handed out lives on in its rows). A text longer than a few
// dozen characters is not taken in (a record's folder is, as whoever made
// the rows shares it already).
QString shared(const QString& text);
std::shared_ptr<const Traits> shared(const Traits& traits);

}  // namespace VeskSharedTexts
