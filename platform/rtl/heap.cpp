// The heap of a fixed budget. See heap.h.
//
// Owns the budget and the live blocks with their sizes and allocations. Calls the exit module for
// run-time errors 203 and 204, the host settings for the budget at the first use, and the C library's
// calloc and free.
#include "platform/rtl/heap.h"

#include <cstdint>
#include <cstdlib>
#include <unordered_map>

#include "platform/rtl/exit.h"
#include "platform/settings.h"

namespace rtl {

namespace {

// Blocks start on a cache line: a buffer's rows then lie on the lines as the program laid them out
// (a presentation copies 640-byte rows: ten lines each, not eleven), whatever the host's allocator
// did before, in every process alike.
constexpr size_t BlockAlignment = 64;

struct LiveBlock {
    void* allocation;  // what the host's allocator gave, the block at its first aligned byte
    uint32_t size;
};

struct Heap {
    bool started = false;
    uint32_t budget = 0;
    uint32_t used = 0;
    std::unordered_map<void*, LiveBlock> liveBlocks;  // block -> allocation and size
    // A program that a run-time error ended holds its blocks to the end; they go with the table, so
    // that a leak checker at exit sees no block the table no longer knows.
    ~Heap() {
        for (const auto& [block, live] : liveBlocks) std::free(live.allocation);
    }
};

// A function's own static, so that a module set up before main may already use the heap. The budget
// comes from the host settings the first time the heap is used, unless ResetHeap set it.
Heap& TheHeap() {
    static Heap heap;
    if (!heap.started) {
        heap.started = true;
        heap.budget = platform::Settings().heapBytes;
    }
    return heap;
}

void ReleaseAll(Heap& h) {
    for (const auto& [block, live] : h.liveBlocks) std::free(live.allocation);
    h.liveBlocks.clear();
    h.used = 0;
}

uint32_t FreeBytes(const Heap& h) { return h.budget - h.used; }

}  // namespace

__attribute__((noinline)) void* GetMem(uint32_t size) {
    Heap& h = TheHeap();
    if (size == 0) return nullptr;
    const uint32_t caller = ErrorAddressOf(__builtin_return_address(0));
    if (size > FreeBytes(h)) RunErrorAt(error::HeapOverflow, caller);
    // calloc, not an aligned allocation and a fill: a large block stays untouched until it is used.
    void* allocation = size_t{size} <= SIZE_MAX - BlockAlignment ? std::calloc(size_t{size} + BlockAlignment, 1) : nullptr;
    if (allocation == nullptr) RunErrorAt(error::HeapOverflow, caller);  // the host itself ran out
    void* block = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(allocation) + BlockAlignment - 1) &
                                          ~uintptr_t{BlockAlignment - 1});
    h.liveBlocks.emplace(block, LiveBlock{allocation, size});
    h.used += size;
    return block;
}

__attribute__((noinline)) void FreeMem(void* block, uint32_t size) {
    Heap& h = TheHeap();
    if (block == nullptr && size == 0) return;
    const auto found = h.liveBlocks.find(block);
    if (found == h.liveBlocks.end() || found->second.size != size) {
        RunErrorAt(error::InvalidPointer, ErrorAddressOf(__builtin_return_address(0)));
    }
    void* const allocation = found->second.allocation;
    h.liveBlocks.erase(found);
    h.used -= size;
    std::free(allocation);
}

uint32_t MemAvail() { return FreeBytes(TheHeap()); }

uint32_t MaxAvail() { return FreeBytes(TheHeap()); }

void ResetHeap(uint32_t bytes) {
    Heap& h = TheHeap();
    ReleaseAll(h);
    h.budget = bytes;
}

}  // namespace rtl
