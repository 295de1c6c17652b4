// The small rhyme books that the shi checker and tune finder tests share
// (tests/fixtures/shi/books): 平 and 仄 read as their names, 兼 both ways,
// 入 is an entering tone, 甲 乙 丙 read level, oblique and both by their
// Middle Chinese spellings only, and 某 has no reading at all.
#pragma once

#include "ci_engine.h"

#include <gtest/gtest.h>

#include <memory>

inline std::unique_ptr<ci::Engine> loadBooks() {
    auto engine = std::make_unique<ci::Engine>();
    EXPECT_TRUE(engine->load(QORV_FIXTURES "/shi/books"));
    return engine;
}
