#pragma once

namespace core::low {

// Gives the memory freed so far, which the allocator keeps for reuse, back to
// the system; returns when done.
void ReturnFreedMemory();

}  // namespace core::low
