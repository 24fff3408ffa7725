#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween_descr.h"

namespace engine {

/// Owns and runs every tween. Add it once to the engine (engine.AddModule<TweenModule>());
/// the Tween facade finds it there. Tweens advance in AfterUpdate: after the timed sequences,
/// before LateUpdate, so LateUpdate (cameras) sees this frame's animated values.
///
/// Rules of a step:
///  - a tween created before the step (in Update, a timed sequence, between frames) advances by
///    the whole frame time in that step; one created by a tween handler waits for the next frame;
///  - a tween of a destroyed object is dropped silently;
///  - a tween of an inactive object (or a paused one) is kept but does not advance;
///  - handlers may start or cancel tweens; nothing is removed until the step has finished.
class TweenModule : public EngineModule {
public:
    TweenModule() = default;
    ~TweenModule() override;

    void AfterUpdate(Engine& engine) override;
    /// One step: tweens on game time advance by `scaledDt`, those ignoring the time scale by
    /// `unscaledDt`. AfterUpdate calls this with the frame's times.
    void Step(float scaledDt, float unscaledDt);

    /// A fresh tween owned by `owner` (nullptr: owned by nobody, for value tweens and calls).
    TweenDescr& Add(GameObject* owner);

    /// Stops every tween of the object where it stands; with `callComplete` their completion
    /// handlers run now.
    void Cancel(const GameObject* owner, bool callComplete = false);
    void Cancel(TweenId id, bool callComplete = false);
    void CancelAll(bool callComplete = false);
    bool IsTweening(const GameObject* owner) const;
    bool IsTweening(TweenId id) const;
    void Pause(const GameObject* owner);
    void Resume(const GameObject* owner);
    /// The live tween with this id, or nullptr once it finished or was cancelled.
    TweenDescr* Find(TweenId id);
    /// Tweens not yet finished or cancelled.
    std::size_t runningCount() const;

private:
    template <typename Fn> void CancelWhere(Fn&& match, bool callComplete);

    std::vector<std::unique_ptr<TweenDescr>> tweens_;
    TweenId nextId_ = 1;
};

} // namespace engine
