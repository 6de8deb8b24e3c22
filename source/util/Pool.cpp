#include "util/Pool.h"

#include <mutex>
#include <vector>

namespace pool {

SFree* fCarve(std::size_t blockSize) {
    // Held for the program's life and reachable from here, so a leak checker sees the
    // chunks as kept, not lost.
    static auto* chunks = new std::vector<void*>();
    static std::mutex chunksLock;
    auto* bytes = static_cast<char*>(::operator new(blockSize* kChunkBlocks));
    {
        const std::lock_guard<std::mutex> hold(chunksLock);
        chunks->push_back(bytes);
    }
    SFree* head = nullptr;
    // Linked from the end, so blocks are handed out in address order.
    for (std::size_t i = kChunkBlocks; i-- > 0;) {
        auto* block = reinterpret_cast<SFree*>(bytes + i * blockSize);
        block->next = head;
        head = block;
#if defined(MORVANE_POOL_POISON)
        ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(block) + sizeof(SFree),
                                  blockSize - sizeof(SFree));
#endif
    }
    return head;
}

}  // namespace pool
