/*
 * Colours the arrows at a switch entry and picks the face of a speed board, both from the trigger
 * properties they refer to. For a direction-change volume, Start keeps the renderer of the chosen
 * arrow; Update blinks that renderer and OnDisable restores its colour, and both do nothing when
 * no arrow was chosen.
 */
#include "world/track_changer_indicator.h"

#include "engine/core/engine.h"
#include "engine/core/expect.h"
#include "world/trigger_properties_for_train.h"

void TrackChangerIndicator::Start() {
    for (size_t i = 0; i < 3; ++i) {
        if (_PathIndicator[i]) {
            if (auto* r = _PathIndicator[i]->GetComponent<engine::MeshRenderer>()) {
                r->material = _RedMaterial[i];
            }
        }
    }
    if (!_script || _script->mTriggerState != eTRIGGER_STATE::DirectionChangeEnable) {
        return;
    }
    const auto i = static_cast<size_t>(_script->mDirection);
    if (i < 3 && _PathIndicator[i]) {
        engine::GameObject& arrow = *_PathIndicator[i];
        auto* r = arrow.GetComponent<engine::MeshRenderer>();
        if (r) {
            r->SetEnabled(true);
            r->material = _GreenMaterial[i];
            _MaterialForEnabled = r;
        }
        arrow.transform().localPosition.x = -0.2f;
    }
}

void TrackChangerIndicator::Update() {
    if (!_MaterialForEnabled) {
        return;
    }
    // At the default half second, colorTag goes 0, 1, 0, so one full blink takes a second and
    // begins with _color2.
    f_timer += engine::Time::deltaTime();
    if (f_timer >= f_Targettimer) {
        colorTag = 1 - colorTag;
        _MaterialForEnabled->material.color = colorTag == 1 ? _color2 : _color1;
        f_timer = 0.0f;
    }
}

void TrackChangerIndicator::OnDisable() {
    // The blink can be cut off while showing _color2, so the resting colour is put back.
    if (_MaterialForEnabled) {
        _MaterialForEnabled->material.color = _color1;
    }
}

// Exact matches only: 50 gives 2, while 40 gives -1, and Start then uses _tex.
int TriggerTextureChanges::FaceFor(int speedLimit) {
    static constexpr int kLimits[] = {25, 30, 50, 60, 80, 100, 130, 150, 180};
    for (int i = 0; i < 9; ++i) {
        if (kLimits[i] == speedLimit) {
            return i;
        }
    }
    return -1;
}

void TriggerTextureChanges::Start() {
    if (!_scr) {
        _scr = gameObject().GetComponent<TriggerPropertiesForTrain>();
    }
    if (!_scr || _scr->mTriggerState != eTRIGGER_STATE::SpeedLimiter) {
        return;
    }
    auto* board = gameObject().GetComponentInChildren<engine::MeshRenderer>(true);
    if (!engine::Expect(board, "game", "speed limit volume '" + gameObject().name + "' has no board")) {
        return;
    }
    const int face = FaceFor(_scr->SpeedLimit);
    board->material = face >= 0 ? _textueres[static_cast<size_t>(face)] : _tex;
}
