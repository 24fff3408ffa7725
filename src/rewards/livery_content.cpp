/*
 * Reads the train paint schemes from liveries.json and answers which of them a train may wear and
 * which it wears now. The file is parsed once, against a rule table, into a list that lives until
 * the program ends; the other functions hand out pointers into that list, so callers must not free
 * them. Unlocks and choices are not held here but read from the saved preferences on each call, so
 * a new unlock shows up at the next query.
 */
#include "rewards/livery_content.h"

#include <algorithm>

#include "state/content.h"
#include "state/prefs.h"

namespace {

using content::Type;

constexpr content::Rule kLiveryRules[] = {
    {"/liveries", Type::List, 0, 64, true},
    {"/liveries/*", Type::Record},
    {"/liveries/*/item", Type::Integer, 0, 1000000, true},
    {"/liveries/*/name", Type::Text, 0, 18}, // the train page's paint button shows it
    {"/liveries/*/body", Type::List, 3, 3},
    {"/liveries/*/body/*", Type::Number, 0, 1},
    {"/liveries/*/stripe", Type::List, 3, 3},
    {"/liveries/*/stripe/*", Type::Number, 0, 1},
    {"/liveries/*/trains", Type::List, 0, 64},
    {"/liveries/*/trains/*", Type::Integer, 0, 63},
};

// Anything but an array of three, such as the null passed for a missing key, becomes opaque white.
// Alpha is fixed at 1 because the file holds three channels.
glm::vec4 Colour(const nlohmann::json& rgb) {
    if (!rgb.is_array() || rgb.size() != 3) {
        return glm::vec4(1.0f);
    }
    return {rgb[0].get<float>(), rgb[1].get<float>(), rgb[2].get<float>(), 1.0f};
}

} // namespace

const std::vector<Livery>& LoadLiveries() {
    static const std::vector<Livery> liveries = [] {
        std::vector<Livery> out;
        const nlohmann::json doc = content::Load("liveries.json", kLiveryRules).json;
        for (const nlohmann::json& l : doc.value("liveries", nlohmann::json::array())) {
            Livery livery;
            livery.item = l.value("item", 0);
            livery.name = l.value("name", "Paint scheme " + std::to_string(livery.item));
            livery.body = Colour(l.value("body", nlohmann::json()));
            livery.stripe = Colour(l.value("stripe", nlohmann::json()));
            livery.trains = l.value("trains", std::vector<int>{});
            out.push_back(std::move(livery));
        }
        return out;
    }();
    return liveries;
}

std::string ChosenLiveryKey(int train) {
    return "TrainLivery_" + std::to_string(train);
}

std::vector<const Livery*> LiveriesFor(int train) {
    std::vector<const Livery*> out;
    for (const Livery& livery : LoadLiveries()) {
        const bool fits = std::find(livery.trains.begin(), livery.trains.end(), train) != livery.trains.end();
        if (fits && prefs::GetInt("Sportbike_" + std::to_string(livery.item)) != 0) {
            out.push_back(&livery);
        }
    }
    return out;
}

const Livery* ChosenLivery(int train) {
    const int item = prefs::GetInt(ChosenLiveryKey(train));
    for (const Livery* livery : LiveriesFor(train)) {
        if (livery->item == item) {
            return livery;
        }
    }
    return nullptr;
}

// With schemes 3 and 7 on offer, repeated calls give 3, 7, nullptr and then 3 again. A saved
// choice that no longer applies comes back from ChosenLivery as nullptr, so the step after it is
// the first scheme on offer.
const Livery* NextLivery(int train) {
    const std::vector<const Livery*> offered = LiveriesFor(train);
    const Livery* current = ChosenLivery(train);
    const auto at = std::find(offered.begin(), offered.end(), current);
    const Livery* next = nullptr;
    if (current == nullptr) {
        next = offered.empty() ? nullptr : offered.front();
    } else if (at != offered.end() && at + 1 != offered.end()) {
        next = *(at + 1);
    }
    prefs::SetInt(ChosenLiveryKey(train), next ? next->item : 0);
    return next;
}
