#pragma once
// The entries below a folder that a transfer without hidden files passes
// over, as the engine's walk does: each name that begins with a dot (a
// folder so named with what it holds, counted once) and each link that
// leads nowhere. The engine tells nobody of them, so the run's end says
// how many there were from this count.
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

namespace fs {
class KobZyrFileSystem;
}

// Below a local folder; with everyLink every link counts (a
// synchronisation without its links option leaves each out, dead or not).
uint64_t countPassedOver(const QString& folder, bool everyLink = false);

// Below a remote folder, listed whole through the engine with the hidden
// entries shown; a link whose target is not in its own folder is asked
// about, whether it leads anywhere. A tree with a folder that cannot be
// listed is not counted (0; the run names it failed); a lost engine
// throws. Once stopped answers true, nothing more is asked of the engine,
// and what was counted is returned.
// A run that has ended gives keptAt, which says whether its destination
// holds the entry of a remote path: each link then counts when the run did
// not make it. The server's listing cannot tell for every link (one whose
// target leads out of its document root it refuses to look through, dead
// or not), and a synchronisation without its links option leaves out the
// links that lead somewhere too.
uint64_t countPassedOver(fs::KobZyrFileSystem& fileSystem, const std::string& folder,
                         const std::function<bool()>& stopped,
                         const std::function<bool(const std::string&)>& keptAt = {});
