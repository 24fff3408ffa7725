#include "world/line_features.h"

#include "engine/core/log.h"

namespace LineFeatures {

void Build(TrackBuilder& /*builder*/, TrackBuilder::BuiltSection& /*section*/, const nlohmann::json& desc) {
    engine::Log("game")->warn("track feature '{}' is not built yet", desc.value("kind", std::string("?")));
}

void DecoratePassenger(engine::GameObject& /*passenger*/, int /*variant*/) {}

} // namespace LineFeatures
