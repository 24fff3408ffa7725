#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "world/themes_manager.h"
#include "world/track_builder.h"

namespace engine {
class Engine;
class GameObject;
class Transform;
} // namespace engine

class TrackChangerIndicator;
class TriggerTextureChanges;

/// What the line looks like: the meshes the track builder hangs on the objects it lays.
/// Everything here only draws; none of it takes part in the simulation.
namespace WorldVisuals {

/// Rails, sleepers and ballast along a rail piece.
void Track(engine::Engine& engine, engine::GameObject& piece);
/// The three arrows of a switch entry, red, with the branch to take ready to light.
void SwitchArrows(engine::Engine& engine, engine::GameObject& entry, TrackChangerIndicator& indicator);
/// A speed board beside the line with its number on it.
void SpeedBoard(engine::Engine& engine, engine::GameObject& volume, TriggerTextureChanges& board, int limit);
/// A parked wagon standing in the way.
void Obstacle(engine::Engine& engine, engine::GameObject& obstacle);
/// A platform of `length` on the given side, with a shelter and a station building.
void Platform(engine::Engine& engine, engine::GameObject& platform, float length, bool left,
              const std::string& name);
/// A waiting passenger in one of a few outfits.
void Passenger(engine::Engine& engine, engine::GameObject& passenger, int variant);
/// Trees, buildings and hills beside a section, the same every time for the same section.
void Scenery(engine::Engine& engine, engine::Transform& sectionRoot,
             const std::vector<TrackBuilder::RouteStretch>& route, double length, const std::string& style,
             int seed);
/// Nearest the middle of a race landscape's line a tree or rock may reach: half the gap between
/// the two race tracks and room beside the outer one for its train.
inline constexpr float kRaceLandscapeClearance = 14.0f;
/// Nearest any rail a tree or rock may reach: half a train's width and a little over.
inline constexpr float kRaceLandscapeGauge = 2.5f;
/// A whole race landscape along `centreline` (points in `parent`'s space, the path midway between
/// the two race tracks): ground in its colours under all of it, its trees and rocks kept
/// kRaceLandscapeClearance off the line and kRaceLandscapeGauge off every point of `rails` (the
/// tracks as laid, branches included), lit by their baked light (a LightMapScript, applied when
/// the landscape is first shown), and its finish point: `finishPoint` where the race has a finish
/// of its own, else `look.finish` metres along the line. Built hidden.
ThemesInfo RaceLandscape(engine::Engine& engine, engine::Transform* parent, const LandscapeLook& look,
                         const std::vector<glm::vec3>& centreline, int seed,
                         std::optional<glm::vec3> finishPoint = std::nullopt,
                         std::span<const glm::vec3> rails = {});
/// Every landscape of content/themes.json, hidden, on a ThemesPathHandler made on `holder`.
ThemesPathHandler& RaceLandscapes(engine::Engine& engine, engine::GameObject& holder,
                                  const std::vector<glm::vec3>& centreline,
                                  std::optional<glm::vec3> finishPoint = std::nullopt,
                                  std::span<const glm::vec3> rails = {});
/// Menu backdrop `eIndex` of content/themes.json round the origin, looking along +z, with its
/// weather. Built hidden; EnvironmentInfo::Enable shows it. An unknown index gives an empty record.
EnvironmentInfo MenuBackdrop(engine::Engine& engine, engine::Transform* parent, int eIndex);
/// Buffer stops at the end of the line.
void BufferStop(engine::Engine& engine, engine::Transform& parent, const engine::TrackPose& at);

} // namespace WorldVisuals
