/*
 * Turns an object's name into queued input, never calling a control directly. Each helper resolves
 * the name to the modules, the object and its button or slider. All but the release then refuse a
 * finger that is already down and a spot the UI would give to something else, and only after that
 * queue anything. A held press is also noted in a process-wide list, so a release can find its
 * finger even before the UI has routed the press.
 */
#include "engine/ui/ui_helpers.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_module.h"

namespace engine {

namespace {

struct Target {
    Input* input = nullptr;
    UiModule* ui = nullptr;
    GameObject* object = nullptr;
    Component* control = nullptr;
};

/// Presses made by PressByName that the UI has not routed yet (they are routed next frame).
struct PendingPress {
    Ref<Component> control;
    int fingerId = 0;
};
// One list serves every Engine in the process. Entries are told apart by their control, and an
// entry whose control was destroyed reads as null.
std::vector<PendingPress>& PendingPresses() {
    static std::vector<PendingPress> presses;
    return presses;
}

// An object with neither button nor slider still resolves, with a null control; callers then work
// with the object itself. Empty means a module or the object was missing, which has been logged
// under the verb in `what`.
std::optional<Target> Resolve(Engine& engine, const std::string& name, const char* what) {
    Target t;
    t.input = engine.GetModule<Input>();
    t.ui = engine.GetModule<UiModule>();
    if (!t.input || !t.ui) {
        Log("ui")->warn("{} '{}': the engine has no input or UI module", what, name);
        return std::nullopt;
    }
    t.object = engine.Find(name);
    if (!t.object) {
        Log("ui")->warn("{} '{}': no active object of that name", what, name);
        return std::nullopt;
    }
    // A button wins when the object carries both, so such an object cannot be used as a slider
    // here.
    if (auto* button = t.object->GetComponent<Button>()) {
        t.control = button;
    } else if (auto* slider = t.object->GetComponent<Slider>()) {
        t.control = slider;
    }
    return t;
}

bool FingerFree(const Target& t, int fingerId, const std::string& name, const char* what) {
    // The pointer is judged by its queued state, a touch by its record; a touch that is still
    // listed but no longer live counts as free.
    const bool down = fingerId == Input::kPointerFinger
                          ? t.input->queuedPointerDown()
                          : (t.input->FindTouch(fingerId) && t.input->FindTouch(fingerId)->live());
    if (down) {
        Log("ui")->warn("{} '{}': finger {} is already down", what, name, fingerId);
    }
    return !down;
}

/// Whether a touch at `point` would reach `wanted` (or, without a control, the object itself).
bool Reaches(const Target& t, glm::vec2 point, const std::string& name, const char* what) {
    Component* at = t.ui->UiElementAt(point);
    // The UI reports the control that owns the hit, not the image or text itself. So naming a
    // label inside a button is refused: the hit comes back as the button, which sits on another
    // object.
    const bool ok = t.control ? at == t.control : (at && &at->gameObject() == t.object);
    if (!ok) {
        Log("ui")->warn("{} '{}': covered at ({:.0f}, {:.0f}) by '{}'", what, name, point.x, point.y,
                        at ? at->gameObject().name : std::string("nothing"));
    }
    return ok;
}

void Down(Input& input, int fingerId, glm::vec2 p) {
    if (fingerId == Input::kPointerFinger) {
        input.QueuePointer(p, true);
    } else {
        input.QueueTouch(fingerId, TouchPhase::Began, p);
    }
}

void Up(Input& input, int fingerId, glm::vec2 p) {
    if (fingerId == Input::kPointerFinger) {
        input.QueuePointer(p, false);
    } else {
        input.QueueTouch(fingerId, TouchPhase::Ended, p);
    }
}

} // namespace

bool ClickByName(Engine& engine, const std::string& name, int fingerId) {
    auto t = Resolve(engine, name, "click");
    if (!t || !FingerFree(*t, fingerId, name, "click")) {
        return false;
    }
    const glm::vec2 p = UiRectOf(*t->object).Center();
    if (!Reaches(*t, p, name, "click")) {
        return false;
    }
    Down(*t->input, fingerId, p);
    Up(*t->input, fingerId, p);
    return true;
}

bool PressByName(Engine& engine, const std::string& name, int fingerId) {
    auto t = Resolve(engine, name, "press");
    if (!t || !FingerFree(*t, fingerId, name, "press")) {
        return false;
    }
    const glm::vec2 p = UiRectOf(*t->object).Center();
    if (!Reaches(*t, p, name, "press")) {
        return false;
    }
    Down(*t->input, fingerId, p);
    auto& pending = PendingPresses();
    std::erase_if(pending, [](const PendingPress& press) { return !press.control; });
    // An object without a control is keyed by its plain Component lookup. ReleaseByName builds its
    // key the same way, and the two must stay in step.
    pending.push_back({t->control ? t->control : t->object->GetComponent<Component>(), fingerId});
    return true;
}

bool ReleaseByName(Engine& engine, const std::string& name) {
    auto t = Resolve(engine, name, "release");
    if (!t) {
        return false;
    }
    const Component* key = t->control ? t->control : t->object->GetComponent<Component>();
    // The UI's own capture is asked first, as it knows the finger once the press is routed. Before
    // that it has none: press with finger 2, release at once, and the 2 comes from the pending
    // entry.
    std::optional<int> finger = t->control ? t->ui->FingerHolding(*t->control) : std::nullopt;
    auto& pending = PendingPresses();
    auto it =
        std::find_if(pending.begin(), pending.end(), [&](const PendingPress& p) { return p.control == key; });
    if (it != pending.end()) {
        if (!finger) {
            finger = it->fingerId;
        }
        // Erased even when the capture supplied the finger, so this entry does not answer a later
        // release.
        pending.erase(it);
    }
    if (!finger) {
        Log("ui")->warn("release '{}': no finger holds it", name);
        return false;
    }
    // Lifting at the centre lands on the control again unless something now covers it, so the UI
    // can count it as a click.
    Up(*t->input, *finger, UiRectOf(*t->object).Center());
    return true;
}

bool SetSliderByName(Engine& engine, const std::string& name, float value, int fingerId) {
    auto t = Resolve(engine, name, "slide");
    if (!t || !FingerFree(*t, fingerId, name, "slide")) {
        return false;
    }
    auto* slider = dynamic_cast<Slider*>(t->control);
    if (!slider) {
        Log("ui")->warn("slide '{}': it has no slider", name);
        return false;
    }
    // The cover check uses this point rather than the centre, since it is where the finger will
    // land.
    const glm::vec2 p = slider->PositionFor(UiRectOf(*t->object), value);
    if (!Reaches(*t, p, name, "slide")) {
        return false;
    }
    Down(*t->input, fingerId, p);
    Up(*t->input, fingerId, p);
    return true;
}

} // namespace engine
