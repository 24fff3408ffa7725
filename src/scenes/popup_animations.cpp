/*
 * Turns the popup animation entries of a JSON document into MoveUIBase settings, in three stages
 * that must run in order. ContentRules fixes the shape, types and ranges; Check then tests what
 * depends on names, reading strings without type tests because the rules have settled them;
 * Configure copies the values into a behaviour. A field added to Configure needs a rule or a check
 * too, or a wrongly typed value reaches the conversions there.
 */
#include "scenes/popup_animations.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/tween/ease.h"
#include "engine/tween/tween_descr.h"
#include "ui_kit/move_ui_base.h"

namespace PopupAnimations {

namespace {

using json = nlohmann::json;

// Seconds and distances past these are typing slips; they also keep every float cast in range.
constexpr double kMaxSeconds = 60.0;
constexpr double kMaxDistance = 100000.0;

// Exactly four numbers from 0 to 1: [1, 0.5, 0, 1] passes, while [255, 0, 0, 1] and a three-number
// colour fail. The type is tested before the value is read, so a string channel gives false and
// does not throw.
bool IsColour(const json& v) {
    if (!v.is_array() || v.size() != 4) {
        return false;
    }
    for (const json& channel : v) {
        if (!channel.is_number() || !(channel.get<double>() >= 0.0 && channel.get<double>() <= 1.0)) {
            return false;
        }
    }
    return true;
}

// Call it only on a value IsColour accepted, as it indexes four channels without looking at the
// size.
glm::vec4 ColourOf(const json& v) {
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
}

} // namespace

std::span<const content::Rule> ContentRules() {
    using content::Type;
    // Static, because the returned span only points at the array and must outlive the call.
    static const content::Rule kPopupAnimationRules[] = {
        {"/palette", Type::Record},
        {"/animations", Type::List, 0, 500},
        {"/animations/*", Type::Record},
        {"/animations/*/element", Type::Text, 1, 64, true},
        {"/animations/*/xDir", Type::Flag},
        {"/animations/*/yDir", Type::Flag},
        {"/animations/*/left", Type::Flag},
        {"/animations/*/up", Type::Flag},
        {"/animations/*/scale", Type::Flag},
        {"/animations/*/popup", Type::Flag},
        {"/animations/*/directPlay", Type::Flag},
        {"/animations/*/alphaFade", Type::Flag},
        {"/animations/*/moveToPos", Type::Flag},
        {"/animations/*/IsText", Type::Flag},
        {"/animations/*/time", Type::Number, 0, kMaxSeconds},
        {"/animations/*/delay", Type::Number, 0, kMaxSeconds},
        {"/animations/*/revdelay", Type::Number, 0, kMaxSeconds},
        {"/animations/*/alphaVal", Type::Number, 0, 1},
        {"/animations/*/_val", Type::Number, -kMaxDistance, kMaxDistance},
        {"/animations/*/addValue", Type::Integer, -kMaxDistance, kMaxDistance},
        {"/animations/*/effectType", Type::Text, 1, 32},
        {"/animations/*/loopType", Type::Text, 1, 32},
        {"/animations/*/_pos", Type::List, 3, 3},
        {"/animations/*/_pos/*", Type::Number, -kMaxDistance, kMaxDistance},
    };
    return kPopupAnimationRules;
}

// Returns the first problem found, with its path in the document, or an empty string when there is
// none. Palette entries are looked at only when an animation names them.
std::string Check(const json& doc) {
    const auto animations = doc.find("animations");
    if (animations == doc.end()) {
        return {};
    }
    const auto palette = doc.find("palette");
    for (std::size_t i = 0; i < animations->size(); ++i) {
        const json& a = (*animations)[i];
        const std::string at = "/animations/" + std::to_string(i);
        if (const auto e = a.find("effectType");
            e != a.end() && !engine::ParseEaseType(e->get_ref<const std::string&>())) {
            return fmt::format("{}/effectType '{}' is not a known curve", at,
                               e->get_ref<const std::string&>());
        }
        if (const auto l = a.find("loopType");
            l != a.end() && !engine::ParseLoopType(l->get_ref<const std::string&>())) {
            return fmt::format("{}/loopType '{}' is not a known loop", at, l->get_ref<const std::string&>());
        }
        const auto colour = a.find("_textColor");
        // No colour, or one given directly as four numbers, needs no palette lookup.
        if (colour == a.end() || IsColour(*colour)) {
            continue;
        }
        if (!colour->is_string()) {
            return at + "/_textColor must be a palette name or four numbers from 0 to 1";
        }
        const std::string& name = colour->get_ref<const std::string&>();
        // The palette may be left out, so it is tested before the search and again before the
        // result is compared with its end.
        const auto entry = palette == doc.end() ? doc.end() : palette->find(name);
        if (palette == doc.end() || entry == palette->end()) {
            return fmt::format("{}/_textColor '{}' is not in the palette", at, name);
        }
        if (!IsColour(*entry)) {
            return fmt::format("/palette/{} must be four numbers from 0 to 1", name);
        }
    }
    return {};
}

// Writes over the behaviour's current values, so whatever `m` holds on entry serves as the default
// for a missing field.
void Configure(MoveUIBase& m, const json& f, const json& palette) {
    // A field left out keeps the behaviour's own default.
    const auto field = [&](const char* key, auto& out) {
        // The current value is passed as the fallback, which also fixes the type the JSON number
        // or flag is converted to.
        out = f.value(key, out);
    };
    field("xDir", m.xDir);
    field("yDir", m.yDir);
    field("left", m.left);
    field("up", m.up);
    field("scale", m.scale);
    field("popup", m.popup);
    field("directPlay", m.directPlay);
    field("time", m.time);
    field("delay", m.delay);
    field("revdelay", m.revdelay);
    field("alphaVal", m.alphaVal);
    field("_val", m._val);
    m.addValue = f.value("addValue", m.addValue);
    field("alphaFade", m.alphaFade);
    field("moveToPos", m.moveToPos);
    field("IsText", m.IsText);
    if (const auto e = f.find("effectType"); e != f.end()) {
        // A name that does not parse leaves the curve as it was.
        m.effectType = engine::ParseEaseType(e->get_ref<const std::string&>()).value_or(m.effectType);
    }
    if (const auto l = f.find("loopType"); l != f.end()) {
        m.loopType = engine::ParseLoopType(l->get_ref<const std::string&>()).value_or(m.loopType);
    }
    if (const auto p = f.find("_pos"); p != f.end()) {
        m._pos = {(*p)[0].get<float>(), (*p)[1].get<float>(), (*p)[2].get<float>()};
    }
    if (const auto c = f.find("_textColor"); c != f.end()) {
        // Points either at the field itself or at the palette entry it names, so both forms share
        // the test and the conversion below.
        const json* colour = &*c;
        if (c->is_string()) {
            const auto entry = palette.find(c->get_ref<const std::string&>());
            // Null marks a name the palette lacks; the text colour then stays unchanged.
            colour = entry == palette.end() ? nullptr : &*entry;
        }
        if (colour && IsColour(*colour)) {
            m._textColor = ColourOf(*colour);
        }
    }
}

} // namespace PopupAnimations
