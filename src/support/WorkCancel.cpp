#include "support/WorkCancel.h"

namespace support {
namespace {

thread_local const std::atomic<bool>* current = nullptr;

}  // namespace

CancelScope::CancelScope(const std::atomic<bool>& stop) : outer_(current) { current = &stop; }

CancelScope::~CancelScope() { current = outer_; }

bool cancelRequested() { return current && current->load(std::memory_order_relaxed); }

}  // namespace support
