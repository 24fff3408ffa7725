#pragma once

namespace engine {
class Engine;
class Image;
class Transform;
} // namespace engine

class CameraSmoothFollowWithRotation;

/// The race's "3, 2, 1" over the opening fly-by: a round slate badge in the middle of `canvas` with
/// the number on it, handed to `camera` as its countdown image (hidden until the camera shows it).
/// The race scene calls this while it builds its HUD; the camera picks the number per view.
engine::Image* BuildFlyByCountDown(engine::Engine& e, engine::Transform& canvas,
                                   CameraSmoothFollowWithRotation& camera);
