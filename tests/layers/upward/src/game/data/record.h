// A record that reaches up into the screens: the layer check must refuse it.
#pragma once
#include "game/ui/panel.h"
