#include "client/files/VeskSharedTexts.h"

#include <QHash>
#include <QSet>

namespace {

constexpr qsizetype kLongestShared = 48;
constexpr qsizetype kTableSize = 4096;

}  // namespace

namespace VeskSharedTexts {

size_t qHash(const Traits& traits, size_t seed = 0) {
    return qHashMulti(seed, traits.directory, traits.type, traits.typeDisplayName, traits.modes, traits.owner,
                      traits.group);
}

QString shared(const QString& text) {
    if (text.isEmpty() || text.size() > kLongestShared) return text;
    thread_local QSet<QString> table;
    const auto found = table.constFind(text);
    if (found != table.constEnd()) return *found;
    // A full table starts afresh: the rows made so far keep their copies,
    // and the rows to come share new ones.
    if (table.size() >= kTableSize) table.clear();
    // A copy of its own: the text given may only lend its characters.
    return *table.insert(QString(text.constData(), text.size()));
}

std::shared_ptr<const Traits> shared(const Traits& traits) {
    thread_local QHash<Traits, std::shared_ptr<const Traits>> table;
    const auto found = table.constFind(traits);
    if (found != table.constEnd()) return *found;
    auto made =
        std::make_shared<const Traits>(Traits{traits.directory, shared(traits.type), shared(traits.typeDisplayName),
                                              shared(traits.modes), shared(traits.owner), shared(traits.group)});
    if (table.size() >= kTableSize) table.clear();
    table.insert(*made, made);
    return made;
}

}  // namespace VeskSharedTexts
