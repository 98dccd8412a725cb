#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/video/animage.hpp"
#include "core/video/frame.hpp"
#include "play/verse/zone_under_mouse.hpp"
#include "verse_masters_fixture.hpp"

using play::verse::zoneColorUnderMouse;

namespace {

using ZoneLookup = VerseMasters;

// A zone map of w x h whose pixel (x, y) has the colour `paint` gives.
using Paint = std::function<core::video::Rgba(std::int64_t, std::int64_t)>;
std::unique_ptr<core::video::Animage> zoneMap(std::int64_t w, std::int64_t h, const Paint& paint) {
  auto zones = std::make_unique<core::video::Animage>();
  auto frame = core::video::MakeFrame(w, h);
  for (std::int64_t y = 0; y < h; ++y)
    for (std::int64_t x = 0; x < w; ++x) {
      const auto c = paint(x, y);
      std::uint8_t* p = frame.pixels + (y * w + x) * 4;
      p[0] = c.blue, p[1] = c.green, p[2] = c.red, p[3] = c.alpha;
    }
  zones->frames.push_back(std::move(frame));
  return zones;
}

}  // namespace

// In the 320 x 180 window: a 160 x 90 map scales by 2; 160 x 60 by 2 with bands
// of 30 above and below; 80 x 90 by 2 with bands of 80 left and right.
TEST_F(ZoneLookup, MouseOffsetIsScaledAndTruncatedTowardZero) {
  // Columns 79, 80 and 81 of the 160 x 90 map in three colours, alpha ignored.
  const auto columnMap = zoneMap(160, 90, [](std::int64_t x, std::int64_t) -> core::video::Rgba {
    if (x == 79) return {0xff, 0, 0, 0};
    if (x == 80) return {0, 0xff, 0, 0x80};
    if (x == 81) return {0, 0, 0xff, 0xff};
    return {0, 0, 0, 0xff};
  });
  const auto filled = [](std::int64_t, std::int64_t) -> core::video::Rgba { return {0x12, 0x34, 0x56, 0xff}; };
  const auto wideMap = zoneMap(160, 60, filled);
  const auto tallMap = zoneMap(80, 90, filled);
  core::video::Animage* columns = columnMap.get();
  core::video::Animage* wide = wideMap.get();
  core::video::Animage* tall = tallMap.get();

  struct Case {
    core::video::Animage* zones;
    std::int64_t mx, my;
    std::string colour;
  };
  const std::vector<Case> cases = {
      // Mouse x -1, 0 and 1 all read column 80: the centre cell is twice as wide.
      {columns, -3, 0, "ff0000"},
      {columns, -2, 0, "ff0000"},
      {columns, -1, 0, "00ff00"},
      {columns, 0, 0, "00ff00"},
      {columns, 1, 0, "00ff00"},
      {columns, 2, 0, "0000ff"},
      {columns, 3, 0, "0000ff"},
      // The bands beside and above the fitted map read no zone.
      {wide, 0, -90, "000000"},
      {wide, 0, -62, "000000"},
      {wide, 0, -61, "123456"},
      {wide, 0, 59, "123456"},
      {wide, 0, 62, "000000"},
      {wide, 0, 89, "000000"},
      {tall, -160, 0, "000000"},
      {tall, -82, 0, "000000"},
      {tall, -81, 0, "123456"},
      {tall, 79, 0, "123456"},
      {tall, 80, 0, "000000"},
      {tall, 159, 89, "000000"},
  };
  play::verse::Place where;
  for (const auto& c : cases) {
    where.PicZones = c.zones;
    script.moveTo(c.mx, c.my);
    ctx->Sync();
    EXPECT_EQ(zoneColorUnderMouse(*ctx, where), c.colour)
        << c.zones->W0() << "x" << c.zones->H0() << " at " << c.mx << "," << c.my;
  }

  core::video::Animage empty;
  where.PicZones = &empty;
  EXPECT_EQ(zoneColorUnderMouse(*ctx, where), "000000");
  where.PicZones = nullptr;
  EXPECT_EQ(zoneColorUnderMouse(*ctx, where), "000000");
}

// Hover and labels share one fitting: the mouse on a label's corner reads the
// colour of the zone that made the label, in every place of the verse.
TEST_F(ZoneLookup, EveryLabelLiesOverItsOwnZone) {
  std::int64_t labels = 0;
  for (const auto& circle : local().Verse->Places) {
    for (const auto& p : circle) {
      for (const auto& label : p->PortalLabels) {
        script.moveTo(label.sx, label.sy);
        ctx->Sync();
        const std::string colour = zoneColorUnderMouse(*ctx, *p);
        bool named = false;
        for (const auto& portal : p->Portals) named = named || (portal.Id == label.id && portal.HexColor == colour);
        EXPECT_TRUE(named) << label.id << " reads " << colour;
        ++labels;
      }
      for (const auto& label : p->ThingLabels) {
        script.moveTo(label.sx, label.sy);
        ctx->Sync();
        const auto thing = p->Info.HexColor2Thing.find(zoneColorUnderMouse(*ctx, *p));
        ASSERT_NE(thing, p->Info.HexColor2Thing.end()) << label.id;
        EXPECT_EQ(thing->second, label.id);
        ++labels;
      }
    }
  }
  EXPECT_GT(labels, 4);
}
