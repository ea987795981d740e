// The device's local wall clock: the only source of absolute date-times for the game.
#pragma once

#include "core/brindle/date_time.h"

namespace lido::platform {

using IClock = brindle::IClock;
using DateTime = brindle::DateTime;

}  // namespace lido::platform
