// A GoogleTest fixture for engine tests on the shared case files: its own
// engine context and temporary folder, and Write(file) to put a case file
// there.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "DocumentCases.h"
#include "TempDir.h"
#include "engine/EngineContext.h"

namespace corvane::testing {

class DocumentCaseFixture : public ::testing::Test {
 protected:
  std::string Write(CaseFile file) {
    const std::string path = dir_ / CaseFileName(file);
    EXPECT_TRUE(WriteCaseFile(context_, path, file));
    return path;
  }
  EngineContext context_;
  TempDir dir_;
};

}  // namespace corvane::testing
