#include "ci_engine.h"

namespace ci {

Engine::Engine() = default;
Engine::~Engine() = default;

}  // namespace ci
