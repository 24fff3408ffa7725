#pragma once

/// The menu scene's pages. The numbers are what a scene stores in
/// GlobalVariables::iMenuEnableIndex on its way back to the menu and what the page switcher
/// compares, so they never change; the enumeration is unscoped so a page reads as that number.
namespace menu {
enum Page : int {
    MainMenu = 0,
    Settings = 1,
    Store = 2,
    ModeSelection = 3,
    RaceSelection = 4,
    LevelSelection = 5,
    Gift = 6,
};

/// The page the menu scene shows when it next opens.
void OpenOnArrival(Page page);
} // namespace menu

/// Every way back to the menu scene: the menu opens on `page`. A build without the menu scene
/// reloads the active scene instead, so no button leads nowhere. The load happens at the end of
/// the frame, as every scene load does.
void ReturnToMenu(menu::Page page);
