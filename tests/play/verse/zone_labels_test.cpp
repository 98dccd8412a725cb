#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "memory_verse.hpp"
#include "play/verse/zone_labels.hpp"

using play::verse::Place;
using play::verse::Portal;
using play::verse::ZoneLabel;

namespace {

// A zone map of rectangles over black; later rectangles paint over earlier ones.
struct Rect {
  std::int64_t x0, y0, x1, y1;  // inclusive
  std::string colour;
};
play::verse::ZoneColourAt rects(std::vector<Rect> list) {
  return [list = std::move(list)](std::int64_t x, std::int64_t y) {
    std::string colour = "000000";
    for (const auto& r : list)
      if (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1) colour = r.colour;
    return colour;
  };
}

Portal portal(const std::string& id, const std::string& destination, const std::string& colour) {
  Portal p;
  p.Id = id;
  p.Destination = destination;
  p.HexColor = colour;
  return p;
}

std::string show(const std::vector<ZoneLabel>& labels) {
  std::string text;
  for (const auto& l : labels)
    text.append("(").append(std::to_string(l.sx)).append(",").append(std::to_string(l.sy)).append(" ")
        .append(l.id).append(" '").append(l.text).append("')");
  return text;
}

class ZoneLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    verse = memoryVerse("v", {{"here", "there", "untitled"}}, {"key", "lamp"});
    verse->PlaceId2Place["there"]->Info.Title = {{"eng", "There"}, {"fra", "La-bas"}};
    verse->ThingId2Thing["key"]->Info.Title = {{"eng", "Key"}};
    place = verse->PlaceId2Place["here"];
  }
  std::unique_ptr<play::verse::Verse> verse;
  Place* place = nullptr;
};

TEST_F(ZoneLabels, FittedPositionsOfFirstPixels) {
  struct Case {
    std::int64_t w, h, videoW, videoH, x, y, sx, sy;
  };
  const std::vector<Case> cases = {
      {960, 540, 1920, 1080, 100, 50, -760, -440},   // scale 2
      {1920, 1080, 1366, 768, 0, 0, -682, -384},     // -682.67 truncates toward zero
      {1920, 1080, 1366, 768, 961, 541, 0, 0},
      {32, 18, 320, 240, 31, 17, 150, 80},           // the smaller quotient wins: 10
  };
  place->Portals = {portal("door", "there", "ff0000")};
  for (const auto& c : cases) {
    play::verse::labelPlace(*verse, *place, c.w, c.h, rects({{c.x, c.y, c.x, c.y, "ff0000"}}), c.videoW, c.videoH,
                            "eng");
    ASSERT_EQ(place->PortalLabels.size(), 1u);
    EXPECT_EQ(place->PortalLabels[0].sx, c.sx) << c.w << "x" << c.h << " at " << c.x << "," << c.y;
    EXPECT_EQ(place->PortalLabels[0].sy, c.sy) << c.w << "x" << c.h << " at " << c.x << "," << c.y;
  }
}

TEST_F(ZoneLabels, WhichColoursMakeWhichLabels) {
  place->Portals = {portal("first", "untitled", "ff0000"), portal("second", "there", "ff0000"),
                    portal("nowhere", "cellar", "00ff00")};
  place->Info.HexColor2Thing = {{"ff0000", "key"}, {"0000ff", "key"}, {"ffff00", "ghost"}, {"00ff00", "lamp"},
                                {"FF00FF", "lamp"}};
  const auto zones = rects({
      {6, 1, 7, 2, "0000ff"},   // key, met first at (6, 1)
      {0, 3, 1, 4, "0000ff"},   // the same colour again: no second label
      {2, 2, 3, 3, "ff0000"},   // portal and thing colour: the later portal only
      {4, 4, 5, 5, "ffff00"},   // a thing id no thing has
      {7, 6, 7, 7, "00ff00"},   // a portal leading nowhere: no label of either kind
      {0, 7, 0, 7, "ff00ff"},   // keys compare exactly: capital letters never match
  });
  play::verse::labelPlace(*verse, *place, 8, 8, zones, 8, 8, "eng");
  EXPECT_EQ(show(place->PortalLabels), "(-2,-2 second 'There')");
  EXPECT_EQ(show(place->ThingLabels), "(2,-3 key 'Key')");

  // Captions follow the language; a missing text is empty.
  play::verse::labelPlace(*verse, *place, 8, 8, zones, 8, 8, "fra");
  EXPECT_EQ(show(place->PortalLabels), "(-2,-2 second 'La-bas')");
  EXPECT_EQ(show(place->ThingLabels), "(2,-3 key '')");
}

TEST_F(ZoneLabels, NoLabelsWithoutZones) {
  place->Portals = {portal("door", "there", "ff0000")};
  place->PortalLabels = {{1, 1, "stale", ""}};
  play::verse::labelPlace(*verse, *place, 8, 8, rects({}), 8, 8, "eng");
  EXPECT_TRUE(place->PortalLabels.empty());
  // A zone map without frames reports 0 x 0.
  play::verse::labelPlace(*verse, *place, 0, 0, rects({{0, 0, 9, 9, "ff0000"}}), 8, 8, "eng");
  EXPECT_TRUE(place->PortalLabels.empty());
}

}  // namespace
