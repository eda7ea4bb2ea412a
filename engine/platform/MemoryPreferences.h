#pragma once

// The store's interface moved below the scene layer, which needs it for the runtime's default
// in-memory store; this name stays for the sources that still include it from here.
#include "engine/core/MemoryPreferences.h"
