#pragma once

// The ad framework's enumerations. Their numbers are stored in the configuration and passed by
// every caller, so they never change.

/// Where the player is, as the ad framework is told.
enum class PageType {
    Menu = 0,
    LvlSelection = 1,
    Upgrade = 2,
    InGame = 3,
    LCPage = 4,
    LFPage = 5,
    Pause = 6,
    Settings = 7,
    Store = 8,
    Loading = 9,
};
inline constexpr int kPageTypeCount = 10;

/// What the player just did, as the ad framework is told.
enum class Actiontype {
    Launch_Ad = 0,
    Menu_Play = 1,
    LvlSelection_Play = 2,
    Upgrade_Play = 3,
    Lvl_Win = 4,
    Lvl_Fail = 5,
    Pause_Home = 6,
    Pause_Click = 7,
    LC_Next = 8,
};
inline constexpr int kActiontypeCount = 9;

enum class RewardType {
    WelcomeGift = 0,
    Coins = 1,
    DoubleCoins = 2,
    Resume = 3,
    WatchVideoAgain = 4,
    Gift = 5
};

/// Why coins were given; chooses the text of the coins-added popup.
enum class RewardDescType {
    WelcomeGift = 0,
    WatchVideo = 1,
    Sharing = 2,
    Rating = 3,
    Notification = 4,
    Gift = 5,
    Other = 6,
};

enum class e_publisher { Fernquill = 0, Orvatide = 1, Mossbrook = 2, Tallowick = 3 };

enum class GameCategory {
    Driving = 0,
    Simulation = 1,
    Action = 2,
    Racing = 3,
    Casual = 4,
    Tapping = 5,
    Match3 = 6,
    Other = 7,
};

const char* Name(PageType page);
const char* Name(Actiontype action);
