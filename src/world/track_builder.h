#pragma once

#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "state/content.h"

#include "engine/core/game_object.h"
#include "engine/physics/rail_geometry.h"

class PatternScript;

namespace engine {
class Engine;
class RailPiece;
} // namespace engine

/// Lays track sections from their content description: rail pieces, switches with their two
/// rail groups and trigger volumes, speed boards, stations and obstacles.
class TrackBuilder {
public:
    struct RouteStretch {
        double start = 0.0; // metres along the section's route
        engine::RailPiece* piece = nullptr;
    };
    struct BuiltSection {
        engine::GameObject* root = nullptr;
        PatternScript* pattern = nullptr;
        std::vector<RouteStretch> route;
        double length = 0.0;
        engine::TrackPose end;
        int stations = 0;
    };

    /// The buffer stop at a section's head, a child of the section's root.
    static constexpr const char* kEndOfLine = "EndOfLine";

    explicit TrackBuilder(engine::Engine& engine);

    /// The section descriptions of content/sections.json.
    static const nlohmann::json& Sections();
    static int SectionCount();
    /// What content/sections.json may hold: every field's type, and bounds on everything that
    /// sizes the work of laying a section (pieces, lengths, stations, passengers, features).
    static std::span<const content::Rule> ContentRules();
    /// The check beyond the rules: no section lays more than kMaxSectionLength of line.
    static std::string CheckLengths(const nlohmann::json& doc);
    static constexpr double kMaxSectionLength = 10000.0;

    /// Builds section `index` with its tail at `start`. Its head (where the next section joins),
    /// the volume that asks for the next section and the volume that starts its switch count are
    /// part of it.
    BuiltSection Build(int index, const engine::TrackPose& start, engine::Transform* parent);
    /// Pose at `d` metres along a built section's route.
    static engine::TrackPose PoseAlong(const BuiltSection& section, double d) {
        return PoseAlongRoute(section.route, d);
    }
    static engine::TrackPose PoseAlongRoute(const std::vector<RouteStretch>& route, double d);

    /// A trigger volume across the line at `at`, `depth` long, marked with its route distance.
    engine::GameObject* AddTrigger(engine::Transform* parent, const engine::TrackPose& at, float depth,
                                   const std::string& name, double routeDistance);
    engine::Engine& engine() { return engine_; }

private:
    engine::GameObject* AddPiece(engine::Transform* parent, const engine::TrackPose& at,
                                 engine::RailKind kind, float length, float radius, const std::string& name);
    void AddSwitch(BuiltSection& section, const nlohmann::json& desc, engine::TrackPose& pose, double& d,
                   int number);
    void AddStation(BuiltSection& section, const nlohmann::json& desc);
    /// The steps of Build, in order: the route's rails and switches (from `start`), the head,
    /// tail and end of line, the section's own volumes, then the route's triggers.
    void LayRoute(BuiltSection& section, const nlohmann::json& desc, const engine::TrackPose& start);
    void AddEnds(BuiltSection& section, const engine::TrackPose& start);
    void AddSectionVolumes(BuiltSection& section);
    void AddRouteTriggers(BuiltSection& section, const nlohmann::json& desc);

    engine::Engine& engine_;
    PatternScript* building_ = nullptr;
};
