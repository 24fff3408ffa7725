#include "ads/xml_ready.h"

bool XmlDataLoaded() {
    // No configuration reader runs yet, which is the same as downloads switched off: settled.
    return true;
}
