#include <gtest/gtest.h>

#include "mid_game_fixture.h"

namespace lido::testing {
namespace {

// The benchmark's fixture over a shorter span: stepping straight to each due moment earns what
// fixed 1/60 s frames earn.
TEST(FastForward, AgreesWithFixedFramesOnAMidGameShip) {
  double fast = 0.0;
  double fixed = 0.0;
  {
    bench::MidGameDevice device;
    fast = device.Play(900.0, true);
  }
  {
    bench::MidGameDevice device;
    fixed = device.Play(900.0, false);
  }
  ASSERT_GT(fixed, 0.0);
  EXPECT_NEAR(fast, fixed, fixed * 0.01);
}

}  // namespace
}  // namespace lido::testing
