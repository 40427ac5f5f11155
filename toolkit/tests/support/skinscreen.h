// A screen open with the default skin loaded from a program folder, the
// font library started and the settings record attached with A confirming;
// all closed again after each test.
#pragma once

#include <memory>

#include "headless.h"
#include "skinfolder.h"

class SkinScreenTest : public headless::ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<skinfolder::ProgramFolder> folder;
};
