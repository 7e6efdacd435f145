// The transfer options the preferences ask for: the flag word, the partial
// folder and the include and exclude filters every upload and download of
// the session window hands the engine.
#pragma once

#include "client/engine-client/KobZyrTransferOptions.h"

class VeskPreferences;

fs::KobZyrTransferOptions transferOptionsFromPreferences(const VeskPreferences& preferences);
