#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

class PatternScript;

/// Lays a campaign level's track: the sections its level string lists, one after another, each
/// placed at the head of the one before when the train asks for it.
class levelManager : public engine::Behaviour {
public:
    static levelManager* mee() { return _mee.get(); }
    static bool LevelMode;
    static int stationsreached;
    static int NumofStations;
    static int preId; // the section placed before the last one

    std::vector<engine::Ref<PatternScript>> LevelsData; // sections by section number
    std::vector<std::string> textSplit;
    std::vector<std::string> levelString; // one per level, by 0-based level number
    int tracknum = 0;
    int totaltracks = 0;
    std::vector<std::string> skyboxes;
    std::vector<glm::vec3> FogColors;
    int mydataNum = 0;
    bool isFirstTime = true;
    int previousPatternId = 0;

    void Awake() override;
    void Start() override;
    /// Places the level's next section; nothing once every token is used.
    void NextTrackCreate();
    void ChangeSkyboxAndFog();
    /// Shows or hides the buffer stop at `section`'s head.
    static void ShowEndOfLine(PatternScript& section, bool show);

    /// Counts the stations of a level string: tokens containing "ts".
    static int CountStations(const std::vector<std::string>& tokens);
    static std::vector<std::string> Split(const std::string& levelString);

private:
    static engine::Ref<levelManager> _mee;
};
