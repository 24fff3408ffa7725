/*
 * Suspends for the given time, then opens the train page; both reference arguments must stay alive
 * until it resumes.
 */
#include "frontend/train_page_load.h"

#include "engine/core/engine.h"

engine::Routine LoadTrainPageAfter(float seconds, engine::Engine& engine,
                                   const std::function<void(const std::string& scene)>& requestScene) {
    co_await engine::Wait(seconds);
    if (requestScene) {
        requestScene("TrainSelectionPage");
    } else {
        engine.LoadScene("TrainSelectionPage");
    }
}
