/*
 * Writes trace lines to standard output, and system-log lines to both syslog and standard error,
 * each kind behind its own program-wide atomic switch, which any thread may flip; a call already
 * past its check still writes.
 */
#include "support/Trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <syslog.h>

namespace support {

namespace {
std::atomic<bool> traceOn{true};
std::atomic<bool> systemLogOn{true};
}  // namespace

void trace(const char* format, ...) {
    if (!traceOn.load(std::memory_order_relaxed)) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
}

void setTraceEnabled(bool enabled) { traceOn.store(enabled, std::memory_order_relaxed); }

bool traceEnabled() { return traceOn.load(std::memory_order_relaxed); }

void systemLog(const char* format, ...) {
    if (!systemLogOn.load(std::memory_order_relaxed)) return;
    // Formatted once for both outputs; a line longer than 1023 characters is cut.
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    ::syslog(LOG_USER | LOG_NOTICE, "%s", line);
    std::fprintf(stderr, "%s\n", line);
}

void setSystemLogEnabled(bool enabled) { systemLogOn.store(enabled, std::memory_order_relaxed); }

bool systemLogEnabled() { return systemLogOn.load(std::memory_order_relaxed); }

}  // namespace support
