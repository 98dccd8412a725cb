#include "core/video/picture_header.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>

#include <SDL.h>
#include <SDL_image.h>

namespace core::video {

namespace {

using Size = std::optional<StatedSize>;

Size sized(std::int64_t width, std::int64_t height) { return StatedSize{StatedSize::Kind::Size, width, height}; }

std::int64_t le16(const std::uint8_t* p) { return p[0] | p[1] << 8; }
std::int64_t be16(const std::uint8_t* p) { return p[0] << 8 | p[1]; }
std::int64_t le24(const std::uint8_t* p) { return le16(p) | p[2] << 16; }
std::int64_t le32(const std::uint8_t* p) { return le16(p) | le16(p + 2) << 16; }
std::int64_t be32(const std::uint8_t* p) { return be16(p) << 16 | be16(p + 2); }
std::int64_t signed16(std::int64_t value) { return static_cast<std::int16_t>(value); }
std::int64_t signed32(std::int64_t value) { return static_cast<std::int32_t>(value); }

bool isSpace(std::uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// A file read forward from any offset, a block at a time.
class Input {
 public:
  Input(SDL_RWops* file, Sint64 start) : file_(file), start_(start) {}

  // Reads into.size() bytes at `offset` from the start, unbuffered, and goes
  // on after them; false when the file ends first.
  bool readAt(std::int64_t offset, std::span<std::uint8_t> into) {
    seek(offset + static_cast<std::int64_t>(into.size()));
    return offset >= 0 && SDL_RWseek(file_, start_ + offset, RW_SEEK_SET) == start_ + offset &&
           SDL_RWread(file_, into.data(), 1, into.size()) == into.size();
  }
  void seek(std::int64_t offset) {
    offset_ = offset;
    begin_ = end_ = 0;
  }
  void skip(std::int64_t count) {
    const auto buffered = static_cast<std::int64_t>(end_ - begin_);
    if (count <= buffered)
      begin_ += static_cast<std::size_t>(count);
    else
      seek(offset_ + count - buffered);
  }
  std::optional<std::uint8_t> get() {
    if (begin_ == end_ && !fill()) return std::nullopt;
    return buffer_[begin_++];
  }
  bool read(std::span<std::uint8_t> into) {
    for (std::uint8_t& byte : into) {
      const auto c = get();
      if (!c) return false;
      byte = *c;
    }
    return true;
  }

 private:
  bool fill() {
    if (offset_ < 0 || SDL_RWseek(file_, start_ + offset_, RW_SEEK_SET) != start_ + offset_) return false;
    begin_ = 0;
    end_ = SDL_RWread(file_, buffer_.data(), 1, buffer_.size());
    offset_ += static_cast<std::int64_t>(end_);
    return end_ > 0;
  }

  SDL_RWops* file_;
  Sint64 start_;
  std::int64_t offset_ = 0;  // of the byte after the buffered ones
  std::array<std::uint8_t, 4096> buffer_{};
  std::size_t begin_ = 0, end_ = 0;
};

// A decimal number as the library's text formats write it: white space
// first, then digits; nothing when there is no digit.
std::optional<std::int64_t> decimal(Input& in, std::optional<std::uint8_t> c) {
  while (c && isSpace(*c)) c = in.get();
  if (!c || !isDigit(*c)) return std::nullopt;
  std::int64_t value = 0;
  for (; c && isDigit(*c); c = in.get()) value = std::min<std::int64_t>(value * 10 + (*c - '0'), INT32_MAX);
  return value;
}

Size tga(Input& in) {
  std::array<std::uint8_t, 18> h;
  if (!in.readAt(0, h)) return std::nullopt;
  return sized(le16(&h[12]), le16(&h[14]));
}

// The largest of the bitmaps its entries point to; each holds its mask below
// the picture, so its stated height is twice the picture's.
Size icon(Input& in) {
  std::array<std::uint8_t, 6> dir;
  if (!in.readAt(0, dir)) return std::nullopt;
  Size largest;
  for (std::int64_t i = 0; i < le16(&dir[4]); ++i) {
    std::array<std::uint8_t, 16> entry;
    std::array<std::uint8_t, 12> bitmap;
    if (!in.readAt(6 + 16 * i, entry)) break;
    if (!in.readAt(le32(&entry[12]), bitmap) || le32(&bitmap[0]) != 40) continue;
    const std::int64_t w = signed32(le32(&bitmap[4])), h = signed32(le32(&bitmap[8])) / 2;
    if (!largest) largest = sized(w, h);
    largest->width = std::max(largest->width, w);
    largest->height = std::max(largest->height, h);
  }
  return largest;
}

Size bmp(Input& in) {
  std::array<std::uint8_t, 26> h;
  if (!in.readAt(0, std::span(h).first(22))) return std::nullopt;
  if (le32(&h[14]) == 12) return sized(le16(&h[18]), le16(&h[20]));
  if (!in.readAt(0, h)) return std::nullopt;
  // A negative height stores the rows top down.
  const std::int64_t height = signed32(le32(&h[22]));
  return sized(signed32(le32(&h[18])), height < 0 ? -height : height);
}

// The first picture's own size, not the screen's: it is what the library makes.
Size gif(Input& in) {
  std::array<std::uint8_t, 13> screen;
  if (!in.readAt(0, screen)) return std::nullopt;
  if (screen[10] & 0x80) in.skip(3 << ((screen[10] & 7) + 1));
  while (const auto c = in.get()) {
    if (*c == ';') return std::nullopt;
    if (*c == '!') {
      if (!in.get()) return std::nullopt;
      for (auto block = in.get(); block && *block != 0; block = in.get()) in.skip(*block);
    } else if (*c == ',') {
      std::array<std::uint8_t, 9> image;
      if (!in.read(image)) return std::nullopt;
      return sized(le16(&image[4]), le16(&image[6]));
    }
    // Any other byte is skipped, as the library does.
  }
  return std::nullopt;
}

// The frame header; the pictures cannot come before it.
Size jpeg(Input& in) {
  in.seek(2);
  while (true) {
    auto c = in.get();
    if (!c || *c != 0xff) return std::nullopt;
    do c = in.get();
    while (c && *c == 0xff);
    if (!c || *c == 0xd9 || *c == 0xda) return std::nullopt;
    if (*c == 0x01 || *c == 0xd8 || (*c >= 0xd0 && *c <= 0xd7)) continue;  // no length
    std::array<std::uint8_t, 2> length;
    if (!in.read(length) || be16(length.data()) < 2) return std::nullopt;
    const bool frame = *c >= 0xc0 && *c <= 0xcf && *c != 0xc4 && *c != 0xc8 && *c != 0xcc;
    if (frame) {
      std::array<std::uint8_t, 5> header;
      if (!in.read(header)) return std::nullopt;
      return sized(be16(&header[3]), be16(&header[1]));
    }
    in.skip(be16(length.data()) - 2);
  }
}

Size lbm(Input& in) {
  in.seek(12);
  std::array<std::uint8_t, 8> chunk;
  while (in.read(chunk)) {
    if (std::memcmp(chunk.data(), "BODY", 4) == 0) return std::nullopt;
    if (std::memcmp(chunk.data(), "BMHD", 4) == 0) {
      std::array<std::uint8_t, 4> header;
      if (!in.read(header)) return std::nullopt;
      return sized(be16(&header[0]), be16(&header[2]));
    }
    const std::int64_t length = be32(&chunk[4]);
    in.skip(length + (length & 1));
  }
  return std::nullopt;
}

Size pcx(Input& in) {
  std::array<std::uint8_t, 12> h;
  if (!in.readAt(0, h)) return std::nullopt;
  return sized(signed16(le16(&h[8])) - signed16(le16(&h[4])) + 1, signed16(le16(&h[10])) - signed16(le16(&h[6])) + 1);
}

Size png(Input& in) {
  std::array<std::uint8_t, 24> h;
  if (!in.readAt(0, h) || std::memcmp(&h[12], "IHDR", 4) != 0) return std::nullopt;
  return sized(be32(&h[16]), be32(&h[20]));
}

// A decimal number after white space and "#" comments to the end of their line.
std::optional<std::int64_t> pnmNumber(Input& in) {
  auto c = in.get();
  while (c && (isSpace(*c) || *c == '#')) {
    if (*c == '#')
      while (c && *c != '\r' && *c != '\n') c = in.get();
    c = in.get();
  }
  return decimal(in, c);
}

Size pnm(Input& in) {
  in.seek(2);
  const auto width = pnmNumber(in);
  const auto height = pnmNumber(in);
  if (!width || !height) return std::nullopt;
  return sized(*width, *height);
}

// The first two values of the first entry of its image directory that names them.
Size tiff(Input& in) {
  std::array<std::uint8_t, 8> h;
  if (!in.readAt(0, h)) return std::nullopt;
  const bool bigEndian = h[0] == 'M';
  const auto u16 = [&](const std::uint8_t* p) { return bigEndian ? be16(p) : le16(p); };
  const auto u32 = [&](const std::uint8_t* p) { return bigEndian ? be32(p) : le32(p); };
  std::array<std::uint8_t, 2> count;
  if (!in.readAt(u32(&h[4]), count)) return std::nullopt;
  std::optional<std::int64_t> width, height;
  for (std::int64_t i = 0; i < u16(count.data()) && !(width && height); ++i) {
    std::array<std::uint8_t, 12> entry;
    if (!in.read(entry)) return std::nullopt;
    const std::int64_t tag = u16(&entry[0]);
    if (tag != 256 && tag != 257) continue;
    if (u32(&entry[4]) != 1) return std::nullopt;
    const std::uint8_t* value = &entry[8];
    std::int64_t number = 0;
    switch (u16(&entry[2])) {
      case 1: number = value[0]; break;                                // byte
      case 6: number = static_cast<std::int8_t>(value[0]); break;      // signed byte
      case 3: number = u16(value); break;                              // short
      case 8: number = signed16(u16(value)); break;                    // signed short
      case 4: number = u32(value); break;                              // long
      case 9: number = signed32(u32(value)); break;                    // signed long
      default: return std::nullopt;  // eight-byte values are refused by the library as out of range
    }
    (tag == 256 ? width : height) = number;
  }
  if (!width || !height) return std::nullopt;
  return sized(*width, *height);
}

// The first quoted string holds width, height, colours and characters per pixel.
Size xpm(Input& in) {
  in.seek(0);
  for (auto c = in.get(); c != '"'; c = in.get())
    if (!c) return std::nullopt;
  const auto width = decimal(in, in.get());
  if (!width) return std::nullopt;
  const auto height = decimal(in, in.get());
  if (!height) return std::nullopt;
  return sized(*width, *height);
}

// One line of at most 1023 bytes without its end, carriage returns dropped.
std::optional<std::string> xvLine(Input& in) {
  std::string line;
  for (auto c = in.get(); c; c = in.get()) {
    if (*c == '\n') return line;
    if (*c == '\r') continue;
    if (line.size() == 1023) return std::nullopt;
    line += static_cast<char>(*c);
  }
  return std::nullopt;
}

// The size stands on the line after the end of the comments.
Size xv(Input& in) {
  in.seek(0);
  if (!xvLine(in)) return std::nullopt;
  while (const auto line = xvLine(in)) {
    if (line->starts_with("#BUILTIN:")) return std::nullopt;
    if (!line->starts_with("#END_OF_COMMENTS")) continue;
    const auto sizes = xvLine(in);
    if (!sizes) return std::nullopt;
    int width = -1, height = -1;
    if (std::sscanf(sizes->c_str(), "%d %d", &width, &height) != 2) return std::nullopt;
    return sized(width, height);
  }
  return std::nullopt;
}

// The canvas of an extended file, else the size of its one picture.
Size webp(Input& in) {
  std::array<std::uint8_t, 30> h;
  if (!in.readAt(0, std::span(h).first(25))) return std::nullopt;
  if (std::memcmp(&h[12], "VP8L", 4) == 0) {
    if (h[20] != 0x2f) return std::nullopt;
    const std::int64_t bits = le32(&h[21]);
    return sized((bits & 0x3fff) + 1, (bits >> 14 & 0x3fff) + 1);
  }
  if (!in.readAt(0, h)) return std::nullopt;
  if (std::memcmp(&h[12], "VP8X", 4) == 0) return sized(le24(&h[24]) + 1, le24(&h[27]) + 1);
  if (std::memcmp(&h[12], "VP8 ", 4) != 0 || h[23] != 0x9d || h[24] != 0x01 || h[25] != 0x2a) return std::nullopt;
  return sized(le16(&h[26]) & 0x3fff, le16(&h[28]) & 0x3fff);
}

Size qoi(Input& in) {
  std::array<std::uint8_t, 12> h;
  if (!in.readAt(0, h)) return std::nullopt;
  return sized(be32(&h[4]), be32(&h[8]));
}

// The library reads no AVIF or JPEG XL here; should it ever, their size stays unread.
Size unread(Input&) { return std::nullopt; }
// Drawn at a size that the whole drawing may set, from the shapes it holds.
Size drawing(Input&) {
  return StatedSize{StatedSize::Kind::Refused, 0, 0, "an SVG drawing, whose size is known only once it is drawn"};
}
// Its reader allocates and fills by fields other than the size, such as the
// length of a colour map or of a layer's name: a file of a hundred bytes can
// take gigabytes and a minute.
Size layered(Input&) {
  return StatedSize{StatedSize::Kind::Refused, 0, 0,
                    "a GIMP XCF file, whose reader takes memory that its header does not state"};
}

// The formats the library tells by their content, in the order it tries them.
struct Format {
  int (*is)(SDL_RWops*);
  Size (*size)(Input&);
};
constexpr Format kFormats[] = {
    {IMG_isAVIF, unread}, {IMG_isCUR, icon},    {IMG_isICO, icon},  {IMG_isBMP, bmp},     {IMG_isGIF, gif},
    {IMG_isJPG, jpeg},    {IMG_isJXL, unread},  {IMG_isLBM, lbm},   {IMG_isPCX, pcx},     {IMG_isPNG, png},
    {IMG_isPNM, pnm},     {IMG_isSVG, drawing}, {IMG_isTIF, tiff},  {IMG_isXCF, layered}, {IMG_isXPM, xpm},
    {IMG_isXV, xv},       {IMG_isWEBP, webp},   {IMG_isQOI, qoi},
};

StatedSize read(SDL_RWops* file, Sint64 start, const char* type) {
  Input in(file, start);
  Size (*size)(Input&) = nullptr;
  if (type && SDL_strcasecmp(type, "tga") == 0) {
    size = tga;
  } else {
    for (const Format& format : kFormats) {
      if (format.is(file)) {
        size = format.size;
        break;
      }
    }
  }
  if (!size) return {};
  return size(in).value_or(StatedSize{StatedSize::Kind::Unread});
}

}  // namespace

const char* PictureType(const std::string& fpath) {
  const auto dot = fpath.rfind('.');
  return dot == std::string::npos ? nullptr : fpath.c_str() + dot + 1;
}

StatedSize ReadStatedSize(SDL_RWops* file, const char* type) {
  const Sint64 start = SDL_RWtell(file);
  if (start < 0) return {};
  const StatedSize stated = read(file, start, type);
  SDL_RWseek(file, start, RW_SEEK_SET);
  return stated;
}

low::Status CheckPictureHeader(SDL_RWops* file, const std::string& fpath) {
  const StatedSize stated = ReadStatedSize(file, PictureType(fpath));
  switch (stated.kind) {
    case StatedSize::Kind::None:
      return {};
    case StatedSize::Kind::Unread:
      return low::fail("Cannot read the size of picture '" + fpath + "'");
    case StatedSize::Kind::Refused:
      return low::fail("Picture '" + fpath + "' is " + stated.why);
    case StatedSize::Kind::Size:
      break;
  }
  if (stated.width > kMaxPictureSide || stated.height > kMaxPictureSide ||
      stated.width * stated.height > kMaxPicturePixels)
    return low::fail("Picture '" + fpath + "' is too large: " + std::to_string(stated.width) + " x " +
                     std::to_string(stated.height));
  return {};
}

}  // namespace core::video
