#pragma once

/// The track builder's shared counters: whether this is a campaign level, and the stations of
/// the level and how many were reached.
struct levelManager {
    static bool LevelMode;
    static int stationsreached;
    static int NumofStations;
    static int preId; // pattern of the previous track piece

    /// A fresh run starts with no station reached.
    static void ResetRun(int stationsInLevel) {
        stationsreached = 0;
        NumofStations = stationsInLevel;
        preId = 0;
    }
};
