#pragma once

/// The kinds of run a gameplay scene holds: the campaign's numbered levels, the endless free run
/// and the race.
enum class RunKind { Campaign, Endless, Race };
