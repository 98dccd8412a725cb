/*
 * Hands freed heap memory back to the system through glibc's malloc_trim, keeping no padding.
 */
#include "core/low/memory.hpp"

#include <malloc.h>

namespace core::low {

void ReturnFreedMemory() { ::malloc_trim(0); }

}  // namespace core::low
