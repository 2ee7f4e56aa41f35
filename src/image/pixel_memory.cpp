#include "image/pixel_memory.h"

#if defined(__linux__)
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

// Under AddressSanitizer pixel memory stays on its heap, where it checks every access.
#if defined(__SANITIZE_ADDRESS__)
#define KORVANTA_CHECKED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define KORVANTA_CHECKED_HEAP 1
#endif
#endif

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

namespace korvanta {
namespace {

#if defined(__linux__) && defined(MAP_POPULATE) && !defined(KORVANTA_CHECKED_HEAP)
#define KORVANTA_MAPPED_PIXELS 1

// From this size on a block is mapped rather than taken from the heap; smaller ones share the
// heap's pages, already touched.
constexpr std::size_t kMappedPixelBytes = 64 * 1024;
constexpr std::size_t kHugePage = 2 * 1024 * 1024;
constexpr std::size_t kAlignment = 64;

std::shared_ptr<std::uint8_t[]> MapRegion(void* start, std::size_t size) {
  return std::shared_ptr<std::uint8_t[]>(static_cast<std::uint8_t*>(start),
                                         [size](std::uint8_t* region) { ::munmap(region, size); });
}

// Whether the system hands out transparent huge pages to a region that asks for them ("always"
// or "madvise" selected), read once.
bool HugePagesOffered() {
  static const bool offered = [] {
    const int descriptor =
        ::open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    char text[128] = {};
    const ssize_t got = ::read(descriptor, text, sizeof text - 1);
    ::close(descriptor);
    return got > 0 && std::strstr(text, "[never]") == nullptr;
  }();
  return offered;
}

// The start of a region of whole huge pages: how large it is and how many hold it (its blocks,
// and the cutter while it cuts from it). It lives in the region itself, so that a block costs
// one allocation (its count), as a block of its own would.
struct RegionHead {
  std::size_t size;
  std::atomic<std::size_t> holders;
};
constexpr std::size_t kHeadBytes = 64;
static_assert(sizeof(RegionHead) <= kHeadBytes);

void Release(RegionHead* head) {
  if (head->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) ::munmap(head, head->size);
}

// A region of whole huge pages, aligned to them, with its pages in place and one holder; null
// when the system refuses the mapping.
RegionHead* HugeRegion(std::size_t size) {
  // Mapped with room to spare, so that an aligned range lies inside; the rest goes back.
  const std::size_t reserved = size + kHugePage;
  void* mapped = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto base = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (base + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
  if (aligned > base) ::munmap(mapped, aligned - base);
  const std::uintptr_t end = aligned + size;
  if (base + reserved > end) ::munmap(reinterpret_cast<void*>(end), base + reserved - end);
  auto* start = reinterpret_cast<std::uint8_t*>(aligned);
  ::madvise(start, size, MADV_HUGEPAGE);
  // One write a huge page brings each in whole (a page the system cannot make huge comes in
  // small pages as before).
  for (std::size_t at = kHugePage; at < size; at += kHugePage) start[at] = 0;
  return new (start) RegionHead{size, 1};
}

// Blocks are cut from the current region one after the other; a block that does not fit in
// what is left starts a new region (the old one lives on while its blocks do).
class Regions {
 public:
  ~Regions() {
    if (current_ != nullptr) Release(current_);
  }

  std::shared_ptr<std::uint8_t[]> Take(std::size_t size) {
    const std::size_t rounded = (size + kAlignment - 1) & ~(kAlignment - 1);
    const std::lock_guard<std::mutex> lock(mutex_);
    if (current_ == nullptr || rounded > left_) {
      const std::size_t regionSize = (kHeadBytes + rounded + kHugePage - 1) & ~(kHugePage - 1);
      RegionHead* region = HugeRegion(regionSize);
      if (region == nullptr) return nullptr;
      if (current_ != nullptr) Release(current_);
      current_ = region;
      used_ = kHeadBytes;
      left_ = regionSize - kHeadBytes;
    }
    std::uint8_t* block = reinterpret_cast<std::uint8_t*>(current_) + used_;
    used_ += rounded;
    left_ -= rounded;
    current_->holders.fetch_add(1, std::memory_order_relaxed);
    // A count of its own: pictures share pixels until one is written, and tell by the count
    // whether they are alone.
    std::shared_ptr<std::uint8_t[]> piece(block, [region = current_](std::uint8_t*) { Release(region); });
    if (left_ < kMappedPixelBytes) {  // nothing more fits: the region goes with its last block
      Release(current_);
      current_ = nullptr;
    }
    return piece;
  }

 private:
  std::mutex mutex_;
  RegionHead* current_ = nullptr;
  std::size_t used_ = 0;
  std::size_t left_ = 0;
};

// Without huge pages each block is a mapping of its own with all of its pages at once: a fresh
// page otherwise costs a fault on its first write.
std::shared_ptr<std::uint8_t[]> PopulatedMapping(std::size_t size) {
  void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  return MapRegion(static_cast<std::uint8_t*>(mapped), size);
}
#endif

}  // namespace

std::shared_ptr<std::uint8_t[]> PixelMemory(std::size_t size) {
#if defined(KORVANTA_MAPPED_PIXELS)
  if (size >= kMappedPixelBytes) {
    std::shared_ptr<std::uint8_t[]> block;
    if (HugePagesOffered()) {
      static Regions regions;
      block = regions.Take(size);
    } else if (size >= 4 * kMappedPixelBytes) {
      block = PopulatedMapping(size);
    }
    if (block) return block;
  }
#endif
  return std::make_shared_for_overwrite<std::uint8_t[]>(size);
}

}  // namespace korvanta
