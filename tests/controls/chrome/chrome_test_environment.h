// What every chrome test needs before it starts: the common controls registered, as
// the application does at start-up.
#pragma once

#include <gtest/gtest.h>

#include "afxcmn.h"

namespace corvale::chrome::testing {

class ChromeEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InitCommonControls(); }
};

}  // namespace corvale::chrome::testing
