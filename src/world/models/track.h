#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh_data.h"

namespace models {

/// Track dimensions. The centreline runs along the tops of the rails (where wheels touch), so a
/// train model whose origin is at rail level sits on a track drawn along the same points.
struct TrackSize {
    static constexpr float kGauge = 1.5f;
    static constexpr float kRailHeight = 0.16f;
    static constexpr float kRailHeadWidth = 0.075f;
    static constexpr float kRailHeadDepth = 0.05f;
    static constexpr float kRailWebWidth = 0.022f;
    static constexpr float kRailFootWidth = 0.14f;
    static constexpr float kRailFootDepth = 0.022f;
    static constexpr float kSleeperLength = 2.6f;
    static constexpr float kSleeperWidth = 0.26f;
    static constexpr float kSleeperHeight = 0.16f;
    static constexpr float kBallastTopWidth = 3.2f;
    static constexpr float kBallastBottomWidth = 4.8f;
    static constexpr float kBallastDepth = 0.45f;
    /// Ballast top, below rail top: sleepers sink a little into it.
    static constexpr float kBallastTop = -kRailHeight - 0.1f;
    /// Ground level beside the track, where the ballast bed ends.
    static constexpr float kGround = kBallastTop - kBallastDepth;
};

inline const glm::vec4 kSteelColour{0.55f, 0.55f, 0.58f, 1.0f};
inline const glm::vec4 kSleeperColour{0.36f, 0.27f, 0.2f, 1.0f};
inline const glm::vec4 kBallastColour{0.48f, 0.45f, 0.42f, 1.0f};

/// Two rails, head, web and foot each, centred at ±gauge/2 across the centreline.
engine::MeshData Rails(const std::vector<glm::vec3>& centreline, float gauge = TrackSize::kGauge,
                       glm::vec4 colour = kSteelColour);

/// Number of sleepers `Sleepers` lays on a path of `pathLength`: one in the middle of every whole
/// `spacing`, so pieces of track laid end to end never double a sleeper at the joint.
int SleeperCount(float pathLength, float spacing);

/// Sleepers every `spacing` metres of arc length, square to the track, under the rails.
engine::MeshData Sleepers(const std::vector<glm::vec3>& centreline, float spacing = 0.65f,
                          float length = TrackSize::kSleeperLength, glm::vec4 colour = kSleeperColour);

/// The trapezoid ballast bed under the sleepers (top and sloping flanks; its underside is never seen).
engine::MeshData Ballast(const std::vector<glm::vec3>& centreline, glm::vec4 colour = kBallastColour);

/// Rails, sleepers and ballast together.
engine::MeshData Track(const std::vector<glm::vec3>& centreline, float gauge = TrackSize::kGauge,
                       float spacing = 0.65f);

/// A stretch of a longer track: what shows from afar (the ballast and the rail heads) and the fine
/// detail under the heads (rail webs and feet, sleepers) apart from it.
struct TrackChunk {
    engine::MeshData bed;
    engine::MeshData detail;
};

/// The same track as Track, cut at the centreline's points into stretches of at least
/// `chunkLength` metres (the last takes what is left), so that what lies behind the camera or out
/// of its view is culled stretch by stretch instead of drawn with the rest of a long piece, and the
/// detail, which a distant view cannot make out, can be drawn over a shorter range.
/// Sleepers lie where Sleepers lays them along the whole line, each in the stretch it falls in.
std::vector<TrackChunk> TrackChunks(const std::vector<glm::vec3>& centreline, float chunkLength,
                                    float gauge = TrackSize::kGauge, float spacing = 0.65f);

} // namespace models
