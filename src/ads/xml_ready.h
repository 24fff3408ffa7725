#pragma once

/// Whether the common configuration document has been settled (read, or given up on).
bool XmlDataLoaded();
