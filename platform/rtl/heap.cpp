// The heap of a fixed budget. See heap.h.
//
// Owns the budget and the live blocks with their sizes. Calls the exit module for run-time errors 203
// and 204, the host settings for the budget at the first use, and the C library's calloc and free.
#include "platform/rtl/heap.h"

#include <cstdlib>
#include <unordered_map>

#include "platform/rtl/exit.h"
#include "platform/settings.h"

namespace rtl {

namespace {

struct Heap {
    bool started = false;
    uint32_t budget = 0;
    uint32_t used = 0;
    std::unordered_map<void*, uint32_t> liveBlocks;  // block -> size
    // A program that a run-time error ended holds its blocks to the end; they go with the table, so
    // that a leak checker at exit sees no block the table no longer knows.
    ~Heap() {
        for (const auto& [block, size] : liveBlocks) std::free(block);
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
    for (const auto& [block, size] : h.liveBlocks) std::free(block);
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
    void* block = std::calloc(size, 1);
    if (block == nullptr) RunErrorAt(error::HeapOverflow, caller);  // the host itself ran out
    h.liveBlocks.emplace(block, size);
    h.used += size;
    return block;
}

__attribute__((noinline)) void FreeMem(void* block, uint32_t size) {
    Heap& h = TheHeap();
    if (block == nullptr && size == 0) return;
    const auto found = h.liveBlocks.find(block);
    if (found == h.liveBlocks.end() || found->second != size) {
        RunErrorAt(error::InvalidPointer, ErrorAddressOf(__builtin_return_address(0)));
    }
    h.liveBlocks.erase(found);
    h.used -= size;
    std::free(block);
}

uint32_t MemAvail() { return FreeBytes(TheHeap()); }

uint32_t MaxAvail() { return FreeBytes(TheHeap()); }

void ResetHeap(uint32_t bytes) {
    Heap& h = TheHeap();
    ReleaseAll(h);
    h.budget = bytes;
}

}  // namespace rtl
