#pragma once
// The entries below a folder that a transfer passes over, as the engine's
// walk does: without hidden files each name that begins with a dot (a
// folder so named with what it holds, counted once) and each link that
// leads nowhere; a synchronisation also leaves out what its options do not
// take (links, devices, FIFOs and sockets). The engine tells nobody of
// them, so the run's end says how many there were from this count.
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

namespace fs {
class KobZyrFileSystem;
}

// What a run leaves out. The default is an upload's or a download's
// without hidden files.
struct PassedOverRule {
    // The hidden entries and the links that lead nowhere ("Show hidden
    // files" off).
    bool hidden = true;
    // Every link, the ones that lead somewhere too: a synchronisation
    // without its links option.
    bool everyLink = false;
    // Block and character devices, and FIFOs and sockets: a
    // synchronisation without --devices, and without --specials.
    bool devices = false, specials = false;
    bool any() const { return hidden || everyLink || devices || specials; }
};

// How many entries a run left out: the hidden ones and links, and apart
// the devices, FIFOs and sockets (a hidden one is counted as hidden).
struct PassedOver {
    uint64_t entries = 0, special = 0;
    PassedOver& operator+=(const PassedOver& other) {
        entries += other.entries;
        special += other.special;
        return *this;
    }
};

// Below a local folder.
PassedOver countPassedOver(const QString& folder, const PassedOverRule& rule = {});

// Below a remote folder, listed whole through the engine with the hidden
// entries shown; a link whose target is not in its own folder is asked
// about, whether it leads anywhere. A tree with a folder that cannot be
// listed is not counted (0; the run names it failed); a lost engine
// throws. Once stopped answers true, nothing more is asked of the engine,
// and what was counted is returned.
// A run that has ended gives keptAt, which says whether its destination
// holds the entry of a remote path: each link and special file then counts
// when the run did not make it. The server's listing cannot tell for every
// link (one whose target leads out of its document root it refuses to look
// through, dead or not), and a synchronisation without its links option
// leaves out the links that lead somewhere too.
PassedOver countPassedOver(fs::KobZyrFileSystem& fileSystem, const std::string& folder,
                           const std::function<bool()>& stopped,
                           const std::function<bool(const std::string&)>& keptAt = {}, const PassedOverRule& rule = {});
