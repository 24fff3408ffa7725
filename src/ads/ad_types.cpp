/*
 * Turns page and action numbers into names by indexing tables laid out in the enumerations' order,
 * so a new value needs its name at the same position and the count raised. A number outside the
 * range, such as page 10, gives "?" instead of reading past the table.
 */
#include "ads/ad_types.h"

const char* Name(PageType page) {
    static const char* kNames[] = {"Menu",   "LvlSelection", "Upgrade",  "InGame", "LCPage",
                                   "LFPage", "Pause",        "Settings", "Store",  "Loading"};
    const int i = static_cast<int>(page);
    return i >= 0 && i < kPageTypeCount ? kNames[i] : "?";
}

const char* Name(Actiontype action) {
    static const char* kNames[] = {"Launch_Ad", "Menu_Play",  "LvlSelection_Play", "Upgrade_Play", "Lvl_Win",
                                   "Lvl_Fail",  "Pause_Home", "Pause_Click",       "LC_Next"};
    const int i = static_cast<int>(action);
    return i >= 0 && i < kActiontypeCount ? kNames[i] : "?";
}
