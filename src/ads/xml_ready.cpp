/*
 * Answers false until a reader instance exists and its loaded flag is set.
 */
#include "ads/xml_ready.h"

#include "ads/xml_reader.h"

bool XmlDataLoaded() {
    return XMLReader::Instance && XMLReader::Instance->IsXmlDataLoaded;
}
