#include "engine/core/object_pool.h"

#include <new>

#include "platform/handle.h"


namespace engine::object_pool {
namespace {

constexpr std::size_t kGrain = 16;       // the heap's alignment, and the classes' step
constexpr std::size_t kLargest = 2048;   // bigger ones go to the heap
constexpr std::size_t kChunk = 256 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    char* fresh = nullptr;  // the rest of this class's newest chunk
    char* end = nullptr;
};

// Chunks are linked through their first bytes, so the pool stays reachable (no leak to a
// leak checker) and needs no destructor: it outlives every static that may free into it.
struct Chunk {
    Chunk* next;
};

struct Pool {
    SizeClass classes[kLargest / kGrain];
    Chunk* chunks = nullptr;
    std::size_t reserved = 0;
};

constinit Pool gPool;

constexpr std::size_t classOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

void* refill(SizeClass& sc, std::size_t blockSize) {
    constexpr std::size_t header = (sizeof(Chunk) + kGrain - 1) / kGrain * kGrain;
    auto* chunk = static_cast<Chunk*>(::operator new(kChunk));
    chunk->next = gPool.chunks;
    gPool.chunks = chunk;
    gPool.reserved += kChunk;
    char* start = reinterpret_cast<char*>(chunk) + header;
    sc.end = reinterpret_cast<char*>(chunk) + header + (kChunk - header) / blockSize * blockSize;
    sc.fresh = start + blockSize;
    return start;
}

}  // namespace

void* allocate(std::size_t size) {
    if (size == 0) size = 1;
    if (!kPooled || size > kLargest) return ::operator new(size);
    SizeClass& sc = gPool.classes[classOf(size)];
    const std::size_t blockSize = (classOf(size) + 1) * kGrain;
    void* p;
    if (sc.free) {
        p = sc.free;
        sc.free = sc.free->next;
    } else if (sc.fresh != sc.end) {
        p = sc.fresh;
        sc.fresh += blockSize;
    } else {
        p = refill(sc, blockSize);
    }
    return p;
}

void release(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (size == 0) size = 1;
    if (!kPooled || size > kLargest) {
        ::operator delete(p);  // unsized: clang builds without sized deallocation
        return;
    }
    SizeClass& sc = gPool.classes[classOf(size)];
    auto* b = static_cast<FreeBlock*>(p);
    b->next = sc.free;
    sc.free = b;
}

std::size_t reservedBytes() { return gPool.reserved; }

}  // namespace engine::object_pool

void* Object::operator new(std::size_t size) { return engine::object_pool::allocate(size); }
void Object::operator delete(void* p, std::size_t size) noexcept { engine::object_pool::release(p, size); }
