// The start of the batch tools over the engine: one argument, the data
// folder, loaded whole.
#pragma once

#include <iostream>

#include "ci_engine.h"

// Loads the data folder named by the only argument into engine; returns the
// program's exit status on failure (after saying why), or 0.
inline int loadDataFolder(int argc, char** argv, const char* usage, ci::Engine& engine) {
    if (argc != 2) {
        std::cerr << "usage: " << usage << "\n";
        return 2;
    }
    if (!engine.load(argv[1])) {
        std::cerr << "data did not load from " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
