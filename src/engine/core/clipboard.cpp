#include "engine/core/clipboard.h"

#include "engine/core/log.h"

namespace engine {

bool Clipboard::Put(const std::string& text) {
    if (writer_ && !writer_(text)) {
        Log("clipboard")->warn("the desktop refused the clipboard text");
        return false;
    }
    // The text itself may be long; its size is enough to follow a run in the log.
    Log("clipboard")->info("{} characters put on the clipboard", text.size());
    shared_.push_back(text);
    return true;
}

} // namespace engine
