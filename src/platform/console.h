// The platform console that receives information, warning and error lines.
#pragma once

#include "core/brindle/console.h"

namespace lido::platform {

using IConsole = brindle::IConsole;

}  // namespace lido::platform
