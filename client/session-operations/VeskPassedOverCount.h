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

// Below a local folder.
uint64_t countPassedOver(const QString& folder);

// Below a remote folder, listed whole through the engine with the hidden
// entries shown; a link whose target is not in its own folder is asked
// about, whether it leads anywhere. A tree with a folder that cannot be
// listed is not counted (0; the run names it failed); a lost engine
// throws. Once stopped answers true, nothing more is asked of the engine,
// and what was counted is returned.
uint64_t countPassedOver(fs::KobZyrFileSystem& fileSystem, const std::string& folder,
                         const std::function<bool()>& stopped);
