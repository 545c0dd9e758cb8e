#include "Trace.h"

#include <cstdarg>
#include <cstdio>
#include <syslog.h>

namespace support {

void trace(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
}

void systemLog(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    ::syslog(LOG_USER | LOG_NOTICE, "%s", line);
    std::fprintf(stderr, "%s\n", line);
}

}  // namespace support
