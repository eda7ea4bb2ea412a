#pragma once

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace offroad {

// Blocks of one size for what a scene makes and drops by the thousand (game objects and their
// transforms). A freed block goes on its thread's free list for the next one, and the memory is
// kept for the program's life: making and dropping a big scene again neither goes through the
// allocator's consolidation nor faults in fresh pages, so ten times the objects cost ten times
// the time. Under AddressSanitizer every block is the allocator's own, so that a use after free
// is still caught.
template <std::size_t Size>
class BlockPool {
  public:
    static void* allocate() {
        if constexpr (kSanitized) return ::operator new(Size);
        Free*& head = freeList();
        if (!head) refill(head);
        Free* block = head;
        head = block->next;
        return block;
    }

    static void release(void* p) noexcept {
        if constexpr (kSanitized) return ::operator delete(p);
        auto* block = static_cast<Free*>(p);
        Free*& head = freeList();
        block->next = head;
        head = block;
    }

  private:
    struct Free {
        Free* next;
    };
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kSanitized = true;
#elif defined(__has_feature)
    static constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
    static constexpr bool kSanitized = false;
#endif
    static constexpr std::size_t kAlign = alignof(std::max_align_t);
    static constexpr std::size_t kBlock = (Size + kAlign - 1) / kAlign * kAlign;
    static constexpr std::size_t kPerSlab = 128;

    static Free*& freeList() {
        thread_local Free* head = nullptr;
        return head;
    }

    static void refill(Free*& head) {
        auto* slab = static_cast<std::byte*>(::operator new(kBlock* kPerSlab));
        {
            // Never given back; the list keeps every slab reachable, whichever thread made it.
            static std::mutex mutex;
            static auto* slabs = new std::vector<std::byte*>();
            const std::lock_guard lock(mutex);
            slabs->push_back(slab);
        }
        for (std::size_t i = kPerSlab; i-- > 0;) {
            auto* block = reinterpret_cast<Free*>(slab + i * kBlock);
            block->next = head;
            head = block;
        }
    }
};

// A standard allocator over the pools, for node containers (the hash maps of the name and tag
// indexes): single nodes come from a pool, anything larger from the allocator.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}  // NOLINT: rebinding is implicit

    T* allocate(std::size_t n) {
        if (n == 1) return static_cast<T*>(BlockPool<sizeof(T)>::allocate());
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n == 1) {
            BlockPool<sizeof(T)>::release(p);
        } else {
            ::operator delete(p);
        }
    }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace offroad
