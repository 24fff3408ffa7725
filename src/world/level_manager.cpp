#include "world/level_manager.h"

bool levelManager::LevelMode = true;
int levelManager::stationsreached = 0;
int levelManager::NumofStations = 0;
int levelManager::preId = 0;
