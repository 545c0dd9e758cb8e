// The process's file-creation mask, read without changing it.
#pragma once

#include <sys/types.h>

namespace support {

/// The process's file-creation mask (umask), e.g. 022. Unlike umask(2), reading it never
/// changes it, even for a moment, so it is safe while other threads create files. Safe to call
/// from any thread.
mode_t currentUmask();

}  // namespace support
