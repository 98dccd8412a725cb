#include "play/verse/circles_master.hpp"

#include <cmath>
#include <numbers>

#include "core/input/keys.hpp"
#include "core/low/text.hpp"
#include "play/verse/local.hpp"

namespace play::verse {

namespace {

namespace input = core::input;

constexpr std::int64_t kOpeningMs = 200;
constexpr double kOverlayAlpha = 224;
constexpr double kRingSpacing = 88;
constexpr std::uint8_t kRingGrey = 112;
constexpr std::int64_t kPointingRadius = 32;

// C, then M, then the secondary button; the first pressed one wins and the
// later ones stay unread.
bool toggleAsked(core::Context& ctx) {
  return ctx.PollKey(input::kKeyC) || ctx.PollKey(input::kKeyM) || ctx.PollBtn(input::kButtonSecondary);
}

void ring(core::Context& ctx, std::int64_t x, std::int64_t y, std::int64_t r, std::uint8_t grey) {
  ctx.DrawCircle(x, y, r, grey, grey, grey, 255);
}

}  // namespace

core::low::Status CirclesMaster::Do() {
  Local& local = this->local();

  if (local.Mode == PlayModeLook) {
    if (toggleAsked(*ctx)) {
      local.Mode = PlayModeCircles;
      stage = 0;
      stageStart = ctx->GetTime();
    }
    // The map shows from the next pass; a toggle in this pass must not close it.
    return {};
  }
  if (local.Mode != PlayModeCircles) return {};

  double t = 1;
  if (stage == 0) {
    const std::int64_t elapsed = ctx->GetTime() - stageStart;
    if (elapsed > kOpeningMs)
      stage = 1;
    else
      t = core::low::CubicTrans(static_cast<double>(elapsed) / kOpeningMs);
    local.Cursor = CursorNone;
  } else {
    local.Cursor = CursorHand;
  }

  const std::int64_t w = ctx->VideoW(), h = ctx->VideoH();
  ctx->DrawRect(-(w >> 1), -(h >> 1), w, h, 0, 0, 0, static_cast<std::uint8_t>(kOverlayAlpha * t), true);

  const Verse& verse = *local.Verse;
  const Place* pointed = nullptr;
  for (std::size_t i = 0; i < verse.Places.size(); ++i) {
    const double r = static_cast<double>(i) * kRingSpacing * t;
    ring(*ctx, 0, 0, static_cast<std::int64_t>(r), kRingGrey);
    const auto& circle = verse.Places[i];
    const auto n = static_cast<double>(circle.size());
    for (std::size_t j = 0; j < circle.size(); ++j) {
      const Place& place = *circle[j];
      // Place 0 straight above the centre, the others clockwise (y grows downward).
      const double angle = 2 * std::numbers::pi * static_cast<double>(j) / n;
      const auto x = static_cast<std::int64_t>(std::sin(angle) * r);
      const auto y = -static_cast<std::int64_t>(std::cos(angle) * r);
      if (!local.Places.contains(place.Info.Id)) {
        ctx->DrawAnimage(verse.HiddenPlacePic, x, y, true, true);
        continue;
      }
      if (place.Info.Id == local.Place) {
        ctx->DrawAnimage(place.PicHere, x, y, true, true);
        ring(*ctx, x, y, 36, 240);
        ring(*ctx, x, y, 39, 224);
        ring(*ctx, x, y, 42, 208);
      } else {
        ctx->DrawAnimage(place.PicThere, x, y, true, true);
        ring(*ctx, x, y, 36, 128);
      }
      if (stage == 1 && ctx->PosInCircle(x, y, kPointingRadius)) {
        pointed = &place;
        local.Hover = textIn(place.Info.Title, ctx->LangId());
        local.Cursor = CursorZoomin;
      }
    }
  }

  if (toggleAsked(*ctx)) local.Mode = PlayModeLook;

  // While the map opens a primary press is left to the masters after this one.
  if (stage == 1 && ctx->PollBtn(input::kButtonPrimary) && pointed != nullptr && pointed->Info.Id != local.Place)
    local.Transit(pointed->Info.Id, {0, 0}, -1);
  return {};
}

}  // namespace play::verse
