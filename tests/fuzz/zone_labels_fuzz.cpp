// A zone map from the fuzzer's bytes, fitted into a window of the fuzzer's
// size: the labels of its portal and thing zones all lie on the screen, one
// per zone colour at most, and the zone lookup under a point of the screen
// reads the map without fault.
//
// Input: byte 0 chooses the form of the map (bit 0 set: raw), bytes 1-4 the
// window's width and height, bytes 5-8 a point of the screen, the rest the map:
// a picture file for the engine's reader, or a raw map of w, h and one palette
// index per pixel.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/video/animage.hpp"
#include "core/video/frame.hpp"
#include "fuzz_folder.hpp"
#include "play/verse/zone_labels.hpp"
#include "tests/play/verse/memory_verse.hpp"

namespace {

namespace video = core::video;
namespace verse = play::verse;

constexpr std::size_t kHeader = 9;
// Bigger windows only stretch the same arithmetic.
constexpr std::int64_t kMaxWindow = 8192;
// Bigger maps only repeat the same scan, for seconds per input: a picture of
// any size the reader takes is still loaded, but not labelled.
constexpr std::int64_t kMaxMapPixels = std::int64_t{1} << 16;

// The colours the place knows, black first; the seeds paint with them.
struct PaletteColour {
  std::uint8_t red, green, blue;
};
constexpr PaletteColour kPalette[] = {
    {0x00, 0x00, 0x00},  // no zone
    {0xff, 0x00, 0x00},  // portal to "there", also named as a thing: the portal wins
    {0x00, 0xff, 0x00},  // portal to a place the verse lacks: no label
    {0x00, 0x00, 0xff},  // thing "key"
    {0xff, 0xff, 0x00},  // a thing id no thing has: no label
    {0xff, 0x00, 0xff},  // second portal of one colour with the first: the later one
    {0x12, 0x34, 0x56},  // nothing
};

std::uint16_t u16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }

std::unique_ptr<verse::Verse> makeVerse() {
  auto made = memoryVerse("fuzz", {{"here", "there"}}, {"key"});
  made->PlaceId2Place["there"]->Info.Title = {{"eng", "There"}};
  made->ThingId2Thing["key"]->Info.Title = {{"eng", "Key"}};
  verse::Place& here = *made->PlaceId2Place["here"];
  const auto portal = [](const char* id, const char* destination, const char* colour) {
    verse::Portal p;
    p.Id = id;
    p.Destination = destination;
    p.HexColor = colour;
    return p;
  };
  here.Portals = {portal("toThere", "there", "ff0000"), portal("nowhere", "gone", "00ff00"),
                  portal("first", "there", "ff00ff"), portal("second", "here", "ff00ff")};
  here.Info.HexColor2Thing = {{"ff0000", "key"}, {"0000ff", "key"}, {"ffff00", "ghost"}};
  return made;
}

// A raw map: bytes 0 and 1 give w and h, then one palette index per pixel (missing ones are black).
video::Frame rawMap(std::string_view bytes) {
  if (bytes.size() < 2) return {};
  const std::int64_t w = 1 + static_cast<std::uint8_t>(bytes[0]) % 64;
  const std::int64_t h = 1 + static_cast<std::uint8_t>(bytes[1]) % 64;
  bytes.remove_prefix(2);
  video::Frame frame = video::MakeFrame(w, h);
  for (std::size_t i = 0; i < bytes.size() && i < static_cast<std::size_t>(w * h); ++i) {
    const PaletteColour c = kPalette[static_cast<std::uint8_t>(bytes[i]) % std::size(kPalette)];
    std::uint8_t* p = frame.pixels + i * 4;
    p[0] = c.blue;
    p[1] = c.green;
    p[2] = c.red;
    p[3] = 255;
  }
  return frame;
}

void checkLabels(const std::vector<verse::ZoneLabel>& labels, std::int64_t videoW, std::int64_t videoH) {
  std::set<std::string> ids;
  for (const auto& label : labels) {
    // Positions are relative to the centre, which the drawing puts at (videoW >> 1, videoH >> 1).
    const std::int64_t x = label.sx + (videoW >> 1);
    const std::int64_t y = label.sy + (videoH >> 1);
    if (x < 0 || x >= videoW || y < 0 || y >= videoH) fuzzing::broken("a label lies off the screen");
    if (!ids.insert(label.id).second) fuzzing::broken("two labels for one zone");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::workInFreshFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  const bool raw = (data[0] & 1) != 0;
  const std::int64_t videoW = 1 + u16(data + 1) % kMaxWindow;
  const std::int64_t videoH = 1 + u16(data + 3) % kMaxWindow;
  // A point of the screen, relative to its centre, as the mouse gives it.
  const std::int64_t mx = u16(data + 5) % videoW - (videoW >> 1);
  const std::int64_t my = u16(data + 7) % videoH - (videoH >> 1);
  const std::string_view rest(reinterpret_cast<const char*>(data + kHeader), size - kHeader);

  video::Animage zones;
  if (raw) {
    zones.frames.push_back(rawMap(rest));
  } else {
    fuzzing::writeBytes("zones.png", rest);
    auto loaded = video::loadFrame("zones.png");
    if (!loaded || loaded->width * loaded->height > kMaxMapPixels) return 0;
    zones.frames.push_back(std::move(*loaded));
  }

  static const auto world = makeVerse();
  verse::Place& here = *world->PlaceId2Place["here"];
  verse::labelPlace(
      *world, here, zones.W0(), zones.H0(),
      [&zones](std::int64_t x, std::int64_t y) { return verse::zoneColourAt(zones, x, y); }, videoW, videoH, "eng");
  checkLabels(here.PortalLabels, videoW, videoH);
  checkLabels(here.ThingLabels, videoW, videoH);
  for (const auto& label : here.PortalLabels)
    if (label.id != "toThere" && label.id != "second") fuzzing::broken("a label for a portal leading nowhere");
  for (const auto& label : here.ThingLabels)
    if (label.id != "key") fuzzing::broken("a label for a thing the verse lacks");

  // The lookup at the fuzzer's point and at the screen's corners.
  const std::int64_t left = -(videoW >> 1), top = -(videoH >> 1);
  for (const auto& [x, y] : {std::pair{mx, my}, std::pair{left, top}, std::pair{left + videoW - 1, top + videoH - 1}})
    if (verse::zoneColourOnScreen(zones, x, y, videoW, videoH).size() != 6)
      fuzzing::broken("a colour key not of six digits");
  return 0;
}
