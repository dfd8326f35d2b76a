#pragma once
// A headless engine for the game's own classes, with the game's statics put
// back before and after each test.

#include "support/EngineFixture.h"
#include "support/GameStatics.h"

namespace tk::test {

class GameFixture : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        game::GameStatics::Reset();
    }
    void TearDown() override
    {
        EngineFixture::TearDown();
        game::GameStatics::Reset();
    }
};

} // namespace tk::test
