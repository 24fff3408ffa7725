#pragma once

#include <string>

/// Shares the game's store link. A desktop has no share sheet: the text goes on the clipboard
/// and a toast says so.
class NativeShareHandler {
public:
    /// The address shared, empty until the first share.
    static inline std::string appUrl;

    /// The text shared: "All New Exciting Game", a line break, then the store address.
    static std::string ShareText();
    static void NativeShareLink();
};
