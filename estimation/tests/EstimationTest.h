#pragma once
// Base fixture of the estimation tests: each test starts from a clean process-wide context.

#include "estimation/core/Contexte.h"

#include <gtest/gtest.h>

class EstimationTest : public ::testing::Test {
protected:
    void SetUp() override { contexte_reset(); }
    void TearDown() override { contexte_reset(); }
};
