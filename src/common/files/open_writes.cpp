/*
 * Keeps one process-wide atomic count, so threads can change and read it without a lock.
 */
#include "files/open_writes.h"

#include <atomic>

namespace kiv::files {
namespace {
std::atomic<int> open_count{0};
}

int open_writes() { return open_count.load(); }
void write_begun() { ++open_count; }
void write_ended() { --open_count; }

}  // namespace kiv::files
