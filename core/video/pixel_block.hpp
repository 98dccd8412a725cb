#pragma once

#include <cstddef>
#include <cstdint>

#include "core/low/error.hpp"

namespace core::video {

// One contiguous block of anonymous memory for many frames, mapped straight
// from the operating system so that freeing it gives the memory back at once.
// Pages are only backed when first written. Unmapping a large block can take
// milliseconds: move it to another thread to free it there.
class PixelBlock {
 public:
  PixelBlock() = default;
  ~PixelBlock();
  PixelBlock(PixelBlock&& other) noexcept;
  PixelBlock& operator=(PixelBlock&& other) noexcept;
  PixelBlock(const PixelBlock&) = delete;
  PixelBlock& operator=(const PixelBlock&) = delete;

  // A block of at least `bytes` bytes (0 gives an empty block); with
  // `hugePages`, aligned to 2 MB and advised for transparent huge pages.
  // Errors: the mapping call's own text (out of memory is one).
  static low::Result<PixelBlock> Allocate(std::size_t bytes, bool hugePages = false);

  // Makes the block at least `bytes` long, keeping its contents; the block
  // may move, so pointers into it are stale afterwards. On error the block is
  // unchanged. Errors: the remapping call's own text.
  low::Status Resize(std::size_t bytes);

  std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  PixelBlock(std::uint8_t* data, std::size_t size, bool hugePages)
      : data_(data), size_(size), hugePages_(hugePages) {}
  void release() noexcept;

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;  // mapped bytes, a whole number of pages
  bool hugePages_ = false;
};

}  // namespace core::video
