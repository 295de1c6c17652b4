// Shared by the fuzz targets: the bundled data loaded once, and the stop
// that makes a broken promise a finding.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shici_standalone.h"

namespace fuzz {

// A check that fails is reported like a crash, with what it was about.
inline void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// The program's engine on the bundled data, as the API handlers reach it.
inline void loadBundledData() {
    static ci::Engine engine;
    g_engine = &engine;
    g_bEngineReady = engine.load(QORV_DATA_DIR);
    require(g_bEngineReady, "the bundled data loads");
}

}  // namespace fuzz
