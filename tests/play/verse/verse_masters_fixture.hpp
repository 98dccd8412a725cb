#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "core/video/animage.hpp"
#include "play/master/master.hpp"
#include "play/verse/local.hpp"
#include "visit_fixture.hpp"

// A visit's record at place "hall" of the generated verse (only "hall"
// found), with masters run pass by pass as the verse loop runs them. In the
// 320 x 180 window zone-map pixel (c, r) lies under the mouse at
// ((c - 16) * 10, (r - 9) * 10).
class VerseMasters : public VisitFixture {
 protected:
  static constexpr std::uint8_t kBase = 99;  // the grey every pass paints first: 100 at alpha 255 over black

  void SetUp() override {
    VisitFixture::SetUp();
    visit("hall");
  }

  play::verse::Place& place(const std::string& id) { return *local().Verse->PlaceId2Place.at(id); }
  play::verse::Portal& portal(const std::string& placeId, const std::string& portalId) {
    for (auto& p : place(placeId).Portals)
      if (p.Id == portalId) return p;
    ADD_FAILURE() << "no portal " << portalId;
    return place(placeId).Portals.front();
  }

  // Starts the masters in this order, after one engine step, as the verse play does.
  void start(std::initializer_list<play::master::Master*> masters) {
    runner.Add(masters);
    auto started = runner.Start(*ctx, states);
    ASSERT_TRUE(started) << started.error().text;
  }

  // One pass of the verse loop at engine time `ms`: step, clear, a grey base,
  // the masters, lock. Caption and cursor start as the cursor master leaves them.
  void passAt(std::int64_t ms) {
    script.setTime(ms);
    ctx->Sync();
    ctx->VideoClear();
    ctx->DrawRect(-(ctx->VideoW() / 2), -(ctx->VideoH() / 2), ctx->VideoW(), ctx->VideoH(), 100, 100, 100, 255, true);
    local().Hover.clear();
    if (local().Mode == play::verse::PlayModeLook) local().Cursor = play::verse::CursorLook;
    auto done = runner.Do();
    ASSERT_TRUE(done) << done.error().text;
    ctx->LockDraw();
  }
  // A pass that draws: at least one frame after the last.
  void drawingPass() { passAt(script.now() + 40); }

  // The mouse over zone-map pixel (c, r) from the next pass on.
  void mouseOnZone(std::int64_t c, std::int64_t r) { script.moveTo((c - 16) * 10, (r - 9) * 10); }

  // The blue byte of the buffer at (x, y) from the screen centre; the masters draw greys only.
  std::uint8_t grey(std::int64_t x, std::int64_t y) const { return at(x, y)[0]; }

  static std::uint8_t blend(std::uint8_t src, std::uint8_t alpha, std::uint8_t old) {
    return static_cast<std::uint8_t>((src * alpha + old * (256 - alpha)) >> 8);
  }

  // Whether the buffer shows `picture` with its top-left at (x, y) from the
  // centre over a black box of alpha `shade`, all on a uniform grey `under`;
  // pixels off the screen are skipped. The pixel right of the box is `under`.
  void expectPicture(const core::StrImage& picture, std::int64_t x, std::int64_t y, std::uint8_t shade,
                     std::uint8_t under) {
    ASSERT_TRUE(picture.txtimg);
    const std::int64_t w = ctx->VideoW(), h = ctx->VideoH();
    const std::uint8_t boxed = blend(0, shade, under);
    const auto& frame = picture.txtimg->frames.at(0);
    for (std::int64_t row = 0; row < picture.h; ++row) {
      for (std::int64_t col = 0; col < picture.w; ++col) {
        const std::int64_t ax = x + w / 2 + col, ay = y + h / 2 + row;
        if (ax < 0 || ax >= w || ay < 0 || ay >= h) continue;
        const auto source = frame.getPixel(col, row);
        const auto shown = script.pixel(ax, ay);
        ASSERT_EQ(shown[0], blend(source.blue, source.alpha, boxed)) << "at " << col << "," << row << " of the picture";
        ASSERT_EQ(shown[2], blend(source.red, source.alpha, boxed)) << "at " << col << "," << row << " of the picture";
      }
    }
    const std::int64_t rightX = x + w / 2 + picture.w, rightY = y + h / 2;
    if (rightX >= 0 && rightX < w && rightY >= 0 && rightY < h) {
      EXPECT_EQ(script.pixel(rightX, rightY)[0], under);
    }
  }

  play::master::Mastermind runner;
};
