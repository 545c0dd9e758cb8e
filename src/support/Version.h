// Version: the suite's version, which every program reports with --version.
#pragma once

namespace support {

/// The project version CMake was configured with, e.g. "1.0.0".
const char* suiteVersion();

}  // namespace support
