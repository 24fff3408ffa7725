/*
 * Swaps which of a switch's two rail groups is solid. Start, the throw and the reset go through
 * SetGroupSolid, one call for each group, and then record the outcome in diverging_.
 */
#include "world/track_change_handler.h"

#include "engine/core/expect.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rail_piece.h"
#include "run/game_play_manager.h"

void TrackChangeHandler::SetGroupSolid(engine::GameObject& group, bool solid) {
    // Direct children only: a collider or rail nested deeper, or on the group object itself, keeps
    // its state.
    for (engine::Transform* child : group.transform().children()) {
        engine::GameObject& o = child->gameObject();
        for (auto* collider : o.GetComponents<engine::Collider>()) {
            collider->SetEnabled(solid);
        }
        for (auto* rail : o.GetComponents<engine::RailPiece>()) {
            rail->SetRailsEnabled(solid);
        }
    }
}

void TrackChangeHandler::OnChangeTrackClick() {
    // Tested before either group is touched, so a switch with one group missing is left as it was,
    // not half swapped.
    if (!engine::Expect(_CurrentTrack && _NewTrack, "game",
                        "switch '" + gameObject().name + "' is missing its current or its new track")) {
        return;
    }
    if (auto* gpm = GamePlayManager::Instance()) {
        gpm->PathChanger_obj = &gameObject();
    }
    SetGroupSolid(*_CurrentTrack, false);
    SetGroupSolid(*_NewTrack, true);
    diverging_ = true;
}

void TrackChangeHandler::OnResetChangeTrack() {
    if (!engine::Expect(_CurrentTrack && _NewTrack, "game",
                        "switch '" + gameObject().name + "' is missing its current or its new track")) {
        return;
    }
    SetGroupSolid(*_CurrentTrack, true);
    SetGroupSolid(*_NewTrack, false);
    diverging_ = false;
}
