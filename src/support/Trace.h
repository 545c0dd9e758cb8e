// Diagnostics shared by every program: trace lines on standard output and system-log lines.
#pragma once

namespace support {

/// Writes a trace line to standard output exactly as formatted (printf rules; the caller
/// supplies any newline). Writes nothing while trace lines are switched off.
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Switches trace lines on or off for the whole program; they are on at start. A program whose
/// standard output carries data of its own (the sweep's CSV) switches them off first.
void setTraceEnabled(bool enabled);
bool traceEnabled();

/// Writes one line to the system log (syslog, user facility) and echoes it to standard error.
/// No newline is needed in `format`. Writes nothing while system-log lines are switched off.
void systemLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Switches system-log lines on or off for the whole program; they are on at start. A program
/// that reads files by the million (a fuzzer) switches them off so as not to flood the log.
void setSystemLogEnabled(bool enabled);
bool systemLogEnabled();

}  // namespace support
