/*
 * Supplies the two checks on the sections document: a table of types and bounds for single fields,
 * and a sum over each section's route. The table judges one field at a time, so it accepts a route
 * of 64 pieces of 10000 m each; CheckSectionLengths adds the pieces up and refuses such a section.
 * That sum reads values with conversions that throw on a wrong type, so the rules have to be
 * applied to the document first.
 */
#include "state/section_content.h"

#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace content {

std::span<const Rule> SectionRules() {
    // Distances along a section are bounded by its length; the rest keep the geometry sound
    // (a switch's S-curve needs offset <= 4 * radius) and the counts small.
    constexpr double kFar = kMaxSectionLength;
    static const Rule kSectionRules[] = {
        {"/sections", Type::List, 0, 100},
        {"/sections/*", Type::Record},
        {"/sections/*/name", Type::Text, 0, 64},
        {"/sections/*/scenery", Type::Text, 0, 32},
        {"/sections/*/sky", Type::Text, 0, 32},
        {"/sections/*/route", Type::List, 0, 64},
        {"/sections/*/route/*", Type::Record},
        {"/sections/*/route/*/straight", Type::Number, 1, kFar},
        {"/sections/*/route/*/arc", Type::Number, 1, kFar},
        {"/sections/*/route/*/radius", Type::Number, -100000, 100000},
        {"/sections/*/route/*/switch", Type::Record},
        {"/sections/*/route/*/switch/offset", Type::Number, 0.5, 20},
        {"/sections/*/route/*/switch/radius", Type::Number, 50, 5000},
        {"/sections/*/route/*/switch/siding", Type::Number, 20, 2000},
        {"/sections/*/route/*/switch/direction", Type::Text, 0, 16},
        {"/sections/*/route/*/switch/fake", Type::Text, 0, 16},
        {"/sections/*/route/*/switch/take", Type::Text, 0, 16},
        {"/sections/*/triggers", Type::List, 0, 100},
        {"/sections/*/triggers/*", Type::Record},
        {"/sections/*/triggers/*/kind", Type::Text, 0, 32},
        {"/sections/*/triggers/*/at", Type::Number, 0, kFar},
        {"/sections/*/triggers/*/length", Type::Number, 0.5, 500},
        {"/sections/*/triggers/*/limit", Type::Integer, 0, 1000},
        {"/sections/*/stations", Type::List, 0, 4},
        {"/sections/*/stations/*", Type::Record},
        {"/sections/*/stations/*/at", Type::Number, 0, kFar},
        {"/sections/*/stations/*/length", Type::Number, 30, 1000},
        {"/sections/*/stations/*/side", Type::Text, 0, 16},
        {"/sections/*/stations/*/name", Type::Text, 0, 64},
        {"/sections/*/stations/*/passengers", Type::Integer, 0, 40},
        {"/sections/*/features", Type::List, 0, 32},
        {"/sections/*/features/*", Type::Record},
        {"/sections/*/features/*/kind", Type::Text, 0, 32},
        {"/sections/*/features/*/style", Type::Text, 0, 16},
        {"/sections/*/features/*/at", Type::Number, 0, kFar},
        {"/sections/*/features/*/from", Type::Number, 0, kFar},
        {"/sections/*/features/*/to", Type::Number, 0, kFar},
        {"/sections/*/features/*/aiSpeed", Type::Number, 0.5, 100},
        {"/sections/*/features/*/redSeconds", Type::Number, 0.5, 600},
        {"/sections/*/features/*/cars", Type::Integer, 0, 100},
        {"/sections/*/features/*/walkers", Type::Integer, 0, 100},
    };
    // The span only points at the rules, so the table has to be static to outlive this call.
    return kSectionRules;
}

// Returns an empty string when there are no sections or all of them fit, else a message naming the
// first section that is too long, by its zero-based index.
std::string CheckSectionLengths(const nlohmann::json& doc) {
    const auto sections = doc.find("sections");
    if (sections == doc.end()) {
        return {};
    }
    for (std::size_t i = 0; i < sections->size(); ++i) {
        const nlohmann::json& route = (*sections)[i].value("route", nlohmann::json::array());
        double length = 0.0;
        for (const auto& item : route) {
            // The first key found decides: switch, then arc, then straight. A piece with none of
            // them counts as 100 m.
            if (item.contains("switch")) {
                // The route follows the switch's S-curve of two arcs (see TrackBuilder::AddSwitch).
                const nlohmann::json& sw = item["switch"];
                const double radius = sw.value("radius", 320.0);
                // Each arc turns through acos(1 - offset / (2 * radius)) and shifts the line
                // sideways by half the offset. With the defaults, acos(1 - 4.5 / 640) is about
                // 0.1187 rad, so the switch adds about 75.9 m. The rules' limits, offset up to 20
                // and radius from 50, keep the argument at 0.8 or more, inside the domain of acos.
                length += 2.0 * radius * std::acos(1.0 - sw.value("offset", 4.5) / (2.0 * radius));
            } else {
                length += item.contains("arc") ? item["arc"].get<double>() : item.value("straight", 100.0);
            }
        }
        if (length > kMaxSectionLength) {
            return fmt::format("/sections/{}/route lays {:g} m of line, more than the allowed {:g} m", i,
                               length, kMaxSectionLength);
        }
    }
    return {};
}

} // namespace content
