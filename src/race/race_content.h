#pragma once

#include <span>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "state/content.h"

/// A race signal on both tracks, as content/race.json places it.
struct RaceSignalPlace {
    double at = 0.0;        // metres along the line
    double exitAfter = 0.0; // the exit volume this far beyond
    float redSeconds = 6.0f;
};

/// One race of the race page: what it costs to enter and what a win pays.
struct RaceTerms {
    int fee = 0;
    int prize = 0;
};

/// The race track and the races on offer, read from content/race.json.
struct RaceContent {
    std::vector<int> sections;
    /// The level number the race runs as: any but the first, which is the tutorial's.
    int level = 2;
    /// The time limit of each section of the line, in seconds.
    int sectionSeconds = 600;
    float laneGap = 14.0f;
    double playerStart = 40.0;
    double finish = 1500.0;
    float progressBarLength = 380.0f;
    std::vector<RaceSignalPlace> signals;
    std::vector<RaceTerms> races;

    /// The file as the game reads it, once a process.
    static const RaceContent& Get();
    /// The fields of content/race.json with their types and bounds.
    static std::span<const content::Rule> ContentRules();
    /// A document checked against the file's rules; what it leaves out keeps the defaults.
    static RaceContent Read(const nlohmann::json& doc);
    /// The prizes in race order, for GameManager::Prize.
    std::vector<int> Prizes() const;
};
