#include "ci_engine.h"

#include "ci_engine_lookup.h"

namespace ci {

Engine::Engine() = default;
Engine::~Engine() = default;

std::shared_ptr<const LookupIndex> LookupIndex::build(const Engine& engine) {
    auto index = std::make_shared<LookupIndex>();
    index->cilin = BookIndex::build(engine.cilinGroups);
    index->pingShui = BookIndex::build(engine.pingShuiGroups);
    index->hanzi = HanziIndex::build(engine.hanzi);
    index->chain = ReadingChainIndex::build(engine);
    index->shapes = SentenceShapes::build(engine.bodies);
    return index;
}

std::unique_ptr<Engine> scanningCopy(const Engine& engine) { return std::make_unique<Engine>(engine); }

}  // namespace ci
