/*
 * Toggles and draws a six-line overlay of engine and place readings in the system font, stacking
 * lines downward from the top-left corner. The toggle is polled before the early return, so a
 * press counts even while the overlay is hidden.
 */
#include "play/verse/telemetry_master.hpp"

#include <cstdio>

#include "core/input/keys.hpp"
#include "play/font/font.hpp"

namespace play::verse {

namespace low = core::low;

namespace {

constexpr std::int64_t kMargin = 8;
constexpr std::uint8_t kLineShade = 192;

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

std::string fpsLine(double fps) {
  char text[64];
  std::snprintf(text, sizeof text, "FPS = %.2f", fps);
  return text;
}

}  // namespace

low::Status TelemetryMaster::Do() {
  const Local& local = this->local();
  // Coordinates are relative to the window centre: with a 1280-wide window, x is 8 - 640 = -632.
  const std::int64_t x = kMargin - ctx->VideoW() / 2;
  if (ctx->PollKey(core::input::kKeyT)) show = !show;
  if (!show) return {};

  // During a transit the current place is already its destination.
  static const PlaceInfo kNoPlace;
  const auto found = local.Verse->PlaceId2Place.find(local.Place);
  const PlaceInfo& place = found != local.Verse->PlaceId2Place.end() ? found->second->Info : kNoPlace;

  std::int64_t y = kMargin - ctx->VideoH() / 2;
  y = drawTelemetryLine("CPUs = " + std::to_string(ctx->VideoNumCPU()), x, y);
  y = drawTelemetryLine("XRes = " + std::to_string(ctx->VideoW()) + ", YRes = " + std::to_string(ctx->VideoH()), x, y);
  y = drawTelemetryLine(fpsLine(ctx->VideoFPS()), x, y);
  y = drawTelemetryLine("Cinema: " + quoted(place.Cinema), x, y);
  y = drawTelemetryLine("Ambient: " + quoted(place.Ambient), x, y);
  drawTelemetryLine("Music: " + quoted(place.Music), x, y);
  return {};
}

std::int64_t TelemetryMaster::drawTelemetryLine(const std::string& text, std::int64_t x, std::int64_t y) {
  ctx->DrawStr(font::kSystemFont, text, x, y, false, 255, 255, 255, kLineShade);
  // Each line advances by the font's height, so lines never overlap.
  return y + ctx->FontHeight(font::kSystemFont);
}

}  // namespace play::verse
