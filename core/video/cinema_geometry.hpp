#pragma once

#include <cstdint>
#include <optional>

namespace core::video {

// Where a cinema is drawn: top-left corner relative to the screen centre,
// size, and the whole-picture alpha (0 to 256).
struct CinemaPlacement {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t w = 0;
  std::int64_t h = 0;
  std::int64_t alpha = 0;
  bool operator==(const CinemaPlacement&) const = default;
};

// Largest coordinate or size a cinema draw accepts: the scaled draw takes
// sizes below 2^31.
inline constexpr double kMaxCinemaCoord = 2147483647.0;

// `value` truncated toward zero; nothing when it is not finite or lies
// beyond +-kMaxCinemaCoord.
std::optional<std::int64_t> truncCoord(double value);

// A cinema of W0 x H0 fitted into a W x H window keeping its aspect ratio and
// centred, with `alpha`. Nothing when either size is not positive or a value
// does not fit.
std::optional<CinemaPlacement> fitCinema(std::int64_t W, std::int64_t H, std::int64_t W0, std::int64_t H0,
                                         double alpha);

// The two pictures of a transition at `lambda` (0 to 1) from the front cinema
// F to the back cinema B, each given by its frame size. With rectWidth >= 0
// the front zooms into the rectangle of F's own pixels centred at
// (rectX, rectY) and fades out while the back grows out of it and fades in;
// a negative rectWidth cross-fades both fitted. A rectWidth of 0 or a cinema
// without a size cross-fades too, since the zoom would divide by zero. A
// picture whose values do not fit is left out.
struct TransitPlacements {
  std::optional<CinemaPlacement> front;
  std::optional<CinemaPlacement> back;
};
TransitPlacements transitCinemas(std::int64_t W, std::int64_t H, std::int64_t FW0, std::int64_t FH0,
                                 std::int64_t BW0, std::int64_t BH0, double lambda, std::int64_t rectX,
                                 std::int64_t rectY, std::int64_t rectWidth);

}  // namespace core::video
