// A screen that reads a record: allowed.
#pragma once
#include "game/data/record.h"
