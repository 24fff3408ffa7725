#include <cstdlib>

#include "fuzz_content.h"
#include "state/content.h"
#include "world/train_factory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const content::Document doc = content::Parse(fuzz::Text(data, size), "trains.json", TrainFactory::ContentRules());
    if (!doc.ok()) {
        return 0;
    }
    // A file that passed the rules reads without throwing and gives trains that can be built.
    for (const TrainModel& model : TrainFactory::ReadModels(doc.json)) {
        if (model.carriages < 0 || model.carriages > 30 || !(TrainFactory::TotalLength(model) < 5000.0f)) {
            std::abort();
        }
    }
    return 0;
}
