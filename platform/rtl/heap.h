// The program's heap: a fixed budget from which the framework's buffers come.
//
// As under a DOS extender, the program has a heap of a fixed size (the host setting heapBytes, 64 MiB
// unless configured), and what is free of it is a figure the program shows. Blocks come from the
// host's allocator, zero-filled and starting on a 64-byte boundary, and are counted against the
// budget: MemAvail is the budget less the live blocks. A request that does not fit is run-time error
// 203; freeing a block that GetMem did not hand out, or with another size than it was given, is
// run-time error 204.
//
// Owns the budget and the table of live blocks. Calls the exit module (run-time errors) and the host
// settings (the budget at the first use).
#pragma once

#include <cstdint>

namespace rtl {

// A block of `size` bytes; GetMem(0) gives nullptr.
void* GetMem(uint32_t size);

// Gives back a block of GetMem with the size it was given. FreeMem(nullptr, 0) does nothing.
void FreeMem(void* block, uint32_t size);

// Free bytes of the budget, and the largest block GetMem can give now (the same: the host's
// allocator does not fragment the budget).
uint32_t MemAvail();
uint32_t MaxAvail();

// Back to an empty heap with a budget of `bytes`: every live block is released, so pointers to them
// must not be used any more. For the start-up and for tests.
void ResetHeap(uint32_t bytes);

}  // namespace rtl
