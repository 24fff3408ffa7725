#pragma once

#include "run/level_data.h"
