#pragma once

#include <functional>
#include <map>
#include <string>

/// Button targets of the menu pages whose own handlers are still to be written (the gift page):
/// each does the page's moves, so every way through the menu already works. Replace an entry
/// when its page's handler arrives.
std::map<std::string, std::function<void(const std::string&)>> MenuPageStandIns();
