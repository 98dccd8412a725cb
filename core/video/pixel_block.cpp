/*
 * Owns page-rounded anonymous mappings: Allocate maps a block, optionally trimmed to a 2 MB
 * boundary and advised for huge pages, Resize grows it with mremap, and release unmaps it on
 * destruction or move-assignment. Moves hand the mapping over and leave the source empty, so each
 * mapping has one owner and is unmapped once.
 */
#include "core/video/pixel_block.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace core::video {

namespace {
// Transparent huge pages are only used for 2 MB-aligned stretches.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t pageSize() {
  // Queried once; every size is rounded up to this, so munmap and mremap always get whole pages.
  static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

std::size_t roundUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

void adviseHuge(std::uint8_t* data, std::size_t size) {
  // Advice only: a kernel without huge pages still gives ordinary pages.
  (void)madvise(data, size, MADV_HUGEPAGE);
}
}  // namespace

PixelBlock::~PixelBlock() { release(); }

PixelBlock::PixelBlock(PixelBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      hugePages_(other.hugePages_) {}

PixelBlock& PixelBlock::operator=(PixelBlock&& other) noexcept {
  if (this != &other) {
    // Unmaps this block's own mapping before taking over the other's, so it is not leaked.
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    hugePages_ = other.hugePages_;
  }
  return *this;
}

void PixelBlock::release() noexcept {
  if (data_) munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

low::Result<PixelBlock> PixelBlock::Allocate(std::size_t bytes, bool hugePages) {
  // An empty block still keeps hugePages, so a later Resize allocates with it.
  if (bytes == 0) return PixelBlock(nullptr, 0, hugePages);
  // Keeps the page round-up and the extra huge page from wrapping past SIZE_MAX.
  if (bytes > SIZE_MAX - 2 * kHugePage) return low::fail(std::strerror(ENOMEM));
  const std::size_t size = roundUp(bytes, pageSize());
  // For huge pages, map one more than needed and trim both ends so that the
  // block starts on a huge-page boundary.
  const std::size_t mapped = hugePages ? size + kHugePage : size;
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return low::fail(std::strerror(errno));
  auto* base = static_cast<std::uint8_t*>(raw);
  if (!hugePages) return PixelBlock(base, size, false);
  // Example with 4 KB pages: 3 MB requested maps 5 MB. If base lies 1 MB past a 2 MB boundary,
  // then aligned = base + 1 MB, the 1 MB head is unmapped, and the tail of 5 - 1 - 3 = 1 MB is
  // unmapped too.
  auto* aligned = reinterpret_cast<std::uint8_t*>(roundUp(reinterpret_cast<std::uintptr_t>(base), kHugePage));
  const std::size_t head = static_cast<std::size_t>(aligned - base);
  if (head > 0) munmap(base, head);
  const std::size_t tail = mapped - head - size;
  if (tail > 0) munmap(aligned + size, tail);
  adviseHuge(aligned, size);
  return PixelBlock(aligned, size, true);
}

low::Status PixelBlock::Resize(std::size_t bytes) {
  // Never shrinks: a smaller request keeps the current mapping as it is.
  if (bytes <= size_) return {};
  if (!data_) {
    auto block = Allocate(bytes, hugePages_);
    if (!block) return std::unexpected(std::move(block.error()));
    *this = std::move(*block);
    return {};
  }
  const std::size_t size = roundUp(bytes, pageSize());
  // On failure the old mapping stays in place, and data_ and size_ are not touched.
  void* moved = mremap(data_, size_, size, MREMAP_MAYMOVE);
  if (moved == MAP_FAILED) return low::fail(std::strerror(errno));
  data_ = static_cast<std::uint8_t*>(moved);
  size_ = size;
  // Advises the whole grown range again, since the block may now start elsewhere and has new
  // pages.
  if (hugePages_) adviseHuge(data_, size_);
  return {};
}

}  // namespace core::video
