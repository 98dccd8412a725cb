/*
 * Works out where cinemas are drawn, relative to the screen centre: a frame fitted into the window
 * keeping its aspect ratio, or the two pictures of a zoom transition. Every size, offset and alpha
 * passes through truncCoord, and centredAt drops a placement when any of them is missing, so a
 * value out of range hides that picture. transitCinemas falls back to two fitted cross-fades when
 * the zoom cannot be computed.
 */
#include "core/video/cinema_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace core::video {

namespace {

// A placement of w x h centred at (cx, cy) relative to the screen centre.
std::optional<CinemaPlacement> centredAt(std::optional<std::int64_t> cx, std::optional<std::int64_t> cy,
                                         std::optional<std::int64_t> w, std::optional<std::int64_t> h,
                                         std::optional<std::int64_t> alpha) {
  if (!cx || !cy || !w || !h || !alpha) return std::nullopt;
  // With cx = 0 and w = 101, x = -50, so the picture spans -50 to 50.
  return CinemaPlacement{*cx - (*w >> 1), *cy - (*h >> 1), *w, *h, *alpha};
}

double fitScale(std::int64_t W, std::int64_t H, std::int64_t W0, std::int64_t H0) {
  // The smaller ratio makes both sides fit: in 1920 x 1080, 640 x 480 scales by min(3, 2.25) =
  // 2.25.
  return std::min(static_cast<double>(W) / static_cast<double>(W0), static_cast<double>(H) / static_cast<double>(H0));
}

}  // namespace

std::optional<std::int64_t> truncCoord(double value) {
  // Rejects NaN and infinities as well as values too large for the scaled draw.
  if (!std::isfinite(value) || std::fabs(value) > kMaxCinemaCoord) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

std::optional<CinemaPlacement> fitCinema(std::int64_t W, std::int64_t H, std::int64_t W0, std::int64_t H0,
                                         double alpha) {
  // Keeps fitScale from dividing by zero.
  if (W0 <= 0 || H0 <= 0) return std::nullopt;
  const double s = fitScale(W, H, W0, H0);
  return centredAt(0, 0, truncCoord(static_cast<double>(W0) * s), truncCoord(static_cast<double>(H0) * s),
                   truncCoord(alpha));
}

TransitPlacements transitCinemas(std::int64_t W, std::int64_t H, std::int64_t FW0, std::int64_t FH0,
                                 std::int64_t BW0, std::int64_t BH0, double lambda, std::int64_t rectX,
                                 std::int64_t rectY, std::int64_t rectWidth) {
  // At lambda 0 the front has alpha 256 and the back 0; at lambda 1 the reverse.
  const double frontAlpha = 256 * (1 - lambda);
  const double backAlpha = 256 * lambda;
  std::int64_t dx = 0;
  std::int64_t dy = 0;
  // dx and dy are the offsets of the rectangle centre from F's centre, in F's pixels.
  const bool zoomable = rectWidth > 0 && FW0 > 0 && FH0 > 0 && BW0 > 0 && BH0 > 0 &&
                        !__builtin_sub_overflow(rectX, FW0 >> 1, &dx) && !__builtin_sub_overflow(rectY, FH0 >> 1, &dy);
  if (!zoomable) return {fitCinema(W, H, FW0, FH0, frontAlpha), fitCinema(W, H, BW0, BH0, backAlpha)};

  // Each product and quotient in the order written: the results are compared byte for byte.
  const double sF = fitScale(W, H, FW0, FH0);
  const double sB = fitScale(W, H, BW0, BH0);
  // k is the back's scale at which its width equals the rectangle's on the fitted front: 100 * 2 /
  // 400 = 0.5.
  const double k = (static_cast<double>(rectWidth) * sF) / static_cast<double>(BW0);
  // At scale z the rectangle is BW0 * sB wide, the back's fitted width, so at lambda 1 the front's
  // rectangle matches the back.
  const double z = (sF * sB) / k;
  const double ddx = static_cast<double>(dx);
  const double ddy = static_cast<double>(dy);

  const double sf = z * lambda + sF * (1 - lambda);
  TransitPlacements out;
  // Moves the rectangle centre onto the screen centre as lambda reaches 1.
  out.front = centredAt(truncCoord((ddx * (-z)) * lambda), truncCoord((ddy * (-z)) * lambda),
                        truncCoord(static_cast<double>(FW0) * sf), truncCoord(static_cast<double>(FH0) * sf),
                        truncCoord(frontAlpha));

  // The back shrinks from sB to k as lambda falls, so at lambda 0 it covers the rectangle.
  const double sb = sB * lambda + k * (1 - lambda);
  const auto shifted = [&](double d) -> std::optional<std::int64_t> {
    const auto onFront = truncCoord(d * sF);
    if (!onFront) return std::nullopt;
    // The back starts at the rectangle's place on the fitted front and reaches the screen centre
    // at lambda 1.
    return truncCoord(static_cast<double>(*onFront) * (1 - lambda));
  };
  out.back = centredAt(shifted(ddx), shifted(ddy), truncCoord(static_cast<double>(BW0) * sb),
                       truncCoord(static_cast<double>(BH0) * sb), truncCoord(backAlpha));
  return out;
}

}  // namespace core::video
