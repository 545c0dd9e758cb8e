#include "support/Version.h"

namespace support {

// Defined for this file alone, so a new version recompiles one file.
const char* suiteVersion() { return VORLANE_VERSION; }

}  // namespace support
