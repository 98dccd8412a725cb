#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/low/error.hpp"

struct SDL_RWops;

namespace core::video {

// Real pictures stay within these bounds: an 8K frame has 33.2 million
// pixels. Above them a header alone could make the picture library allocate
// and clear gigabytes before it finds that the pixels are missing; at them a
// picture takes 128 MB once converted.
inline constexpr std::int64_t kMaxPictureSide = 16384;
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 25;

// What a picture file states about its size before its pixels.
struct StatedSize {
  enum class Kind {
    None,     // no picture the library reads: it fails by itself
    Size,     // `width` x `height`, as the header states them
    Unread,   // a picture whose header is cut short or states no size we can read
    Refused,  // a format whose header cannot bound what reading it takes: `why`
  };
  Kind kind = Kind::None;
  std::int64_t width = 0;
  std::int64_t height = 0;
  const char* why = "";
};

// The type the picture library is told for the file at `fpath`: what follows
// the last "." of the path, or nothing (nullptr) without one.
const char* PictureType(const std::string& fpath);

// Reads the size stated by the picture in `file`, taking it for the format the
// picture library would: TGA when `type` is "tga" in any case, otherwise the
// first format whose test the content passes, in the library's order. Leaves
// `file` where it was.
StatedSize ReadStatedSize(SDL_RWops* file, const char* type);

// Refuses, before it is decoded, a picture in `file` (read from `fpath`) whose
// stated size is beyond the bounds or cannot be read, and SVG and XCF files.
// Errors: "Picture '<fpath>' is too large: <w> x <h>"; "Cannot read the size of
// picture '<fpath>'"; "Picture '<fpath>' is an SVG drawing, whose size is known
// only once it is drawn"; "Picture '<fpath>' is a GIMP XCF file, whose reader
// takes memory that its header does not state".
low::Status CheckPictureHeader(SDL_RWops* file, const std::string& fpath);

}  // namespace core::video
