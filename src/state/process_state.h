#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

/// The state a process keeps outside any scene: every group of static fields joins this registry
/// once, with the function that puts the group back as the process started, so one call gives
/// a fresh process. The game calls ResetAll when it starts; test fixtures call it before they
/// build a game, instead of listing the groups by hand.
///
/// A group joins from the file that defines its fields, right after their definitions:
///
///     int levelManager::stationsreached = 0;
///     int levelManager::NumofStations = 0;
///     namespace {
///     const ProcessState::Group kLevelManagerState{
///         "levelManager", ProcessState::StartValues(levelManager::stationsreached,
///         levelManager::NumofStations)};
///     }
///
/// Instance slots (`engine::Ref` to a scene's manager) are not groups: a slot reads empty once its
/// object is gone, which is all a fresh process needs of it.
class ProcessState {
public:
    using Reset = std::function<void()>;

    /// A group's membership; defined once per group, at namespace scope, so it joins before main.
    class Group {
    public:
        Group(std::string_view name, Reset reset);
    };

    /// A reset that gives `fields` back the values they hold now. Made where the group joins,
    /// after the fields are defined, "now" is the process start, so the values are written once.
    template <typename... Fields> static Reset StartValues(Fields&... fields) {
        return [&fields..., start = std::tuple<Fields...>(fields...)] {
            std::tie(fields...) = start;
        };
    }

    /// Puts every group back to its process-start values.
    static void ResetAll();
    /// The names of the groups that have joined, in the order they joined.
    static std::vector<std::string> Groups();
};
