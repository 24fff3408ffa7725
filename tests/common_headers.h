// What the test files share on top of the game's common headers: the test framework.
#pragma once

#include "../cmake/common_headers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
