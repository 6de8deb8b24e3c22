// Shared objects the stage makes and drops every few frames (points, sprites and their
// frames, road tiles, cars, effects) come from free lists of blocks of their own size
// instead of the general heap: a block taken or given back is a couple of loads and
// stores. The objects, their shared pointers and the order they are made in are exactly
// those of std::make_shared; only where their bytes live differs.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define MORVANE_POOL_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVANE_POOL_POISON 1
#endif
#endif
#if defined(MORVANE_POOL_POISON)
#include <sanitizer/asan_interface.h>
#endif

namespace pool {

// Blocks are handed out in multiples of 16 bytes, carved from chunks of kChunkBlocks.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kChunkBlocks = 64;

constexpr std::size_t fBlockSize(std::size_t bytes) {
    return (bytes + kGrain - 1) / kGrain * kGrain;
}

struct SFree {
    SFree* next;
};

// A new chunk's blocks, linked; the chunk is kept for good (the stage's objects come
// and go in small numbers, so the lists stay short).
SFree* fCarve(std::size_t blockSize);

// One list per block size and thread: a block given back on another thread than the one
// that took it joins that thread's list, which is as good.
template <std::size_t BlockSize>
struct SList {
    static inline thread_local SFree* head = nullptr;
};

template <std::size_t BlockSize>
inline void* fTake() {
    SFree*& head = SList<BlockSize>::head;
    if (head == nullptr) head = fCarve(BlockSize);
    SFree* block = head;
#if defined(MORVANE_POOL_POISON)
    ASAN_UNPOISON_MEMORY_REGION(block, BlockSize);
#endif
    head = block->next;
    return block;
}

template <std::size_t BlockSize>
inline void fGive(void* p) noexcept {
    SFree*& head = SList<BlockSize>::head;
    auto* block = static_cast<SFree*>(p);
    block->next = head;
    head = block;
#if defined(MORVANE_POOL_POISON)
    // A use after the give-back is still caught; the link stays readable.
    ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(block) + sizeof(SFree),
                              BlockSize - sizeof(SFree));
#endif
}

// The allocator std::allocate_shared rebinds to its control block with the object in it.
template <class T>
struct CAllocator {
    using value_type = T;
    CAllocator() = default;
    template <class U>
    CAllocator(const CAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n != 1 || alignof(T) > kGrain) return std::allocator<T>{}.allocate(n);
        return static_cast<T*>(fTake<fBlockSize(sizeof(T))>());
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n != 1 || alignof(T) > kGrain) {
            std::allocator<T>{}.deallocate(p, n);
            return;
        }
        fGive<fBlockSize(sizeof(T))>(p);
    }
    template <class U>
    bool operator==(const CAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace pool

// std::make_shared with the object and its count in a pooled block.
template <class T, class... Args>
std::shared_ptr<T> fMakePooled(Args&&... args) {
    return std::allocate_shared<T>(pool::CAllocator<T>{}, std::forward<Args>(args)...);
}
