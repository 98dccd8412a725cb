#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/low/error.hpp"
#include "play/verse/content.hpp"

namespace play::verse {

// What the viewer is doing.
enum PlayMode : std::int32_t {
  PlayModeLook = 0,
  PlayModeInventory = 1,
  PlayModeCircles = 2,
  PlayModeTransit = 3,
  PlayModeTalk = 4,
  PlayModeTalkInventory = 5,
  PlayModeOpening = 6,
};

// The cursor picture of a pass; every value but CursorNone has a picture file.
enum CursorMode : std::int32_t {
  CursorDef = 0,
  CursorNone = 1,
  CursorLook = 2,
  CursorZone = 3,
  CursorTalk = 4,
  CursorTalkShine = 5,
  CursorTalkDarkshine = 6,
  CursorHand = 7,
  CursorTake = 8,
  CursorTakeShine = 9,
  CursorUse = 10,
  CursorUseon = 11,
  CursorZoomin = 12,
  CursorZoominShine = 13,
};

// The picture of each cursor kind, indexed by CursorMode: the file
// kCursorFolder + name + ".png". CursorNone has none and draws nothing.
inline constexpr const char* kCursorFolder = "animages/cursors/";
inline constexpr std::array<const char*, CursorZoominShine + 1> kCursorPictures{
    "def",             // CursorDef
    nullptr,           // CursorNone
    "look",            // CursorLook
    "zone",            // CursorZone
    "talk",            // CursorTalk
    "talk_shine",      // CursorTalkShine
    "talk_darkshine",  // CursorTalkDarkshine
    "hand",            // CursorHand
    "take",            // CursorTake
    "take_shine",      // CursorTakeShine
    "use",             // CursorUse
    "useon",           // CursorUseon
    "zoomin",          // CursorZoomin
    "zoomin_shine",    // CursorZoominShine
};

// The stages of a transit (Local::TransitStage).
inline constexpr std::int64_t kTransitStart = 0;    // none under way, or its loads not yet requested
inline constexpr std::int64_t kTransitLoading = 1;  // waiting for the three loads
inline constexpr std::int64_t kTransitFading = 2;   // fading from the old place to the new one

// The record of one visit to a verse, shared by its masters.
struct Local {
  PlayMode Mode = PlayModeLook;
  CursorMode Cursor = CursorDef;
  bool Exit = false;  // end the verse loop after this pass
  std::unique_ptr<verse::Verse> Verse;
  std::string Place;              // current place; during a transit its destination
  std::set<std::string> Places;   // found places
  std::set<std::string> Portals;  // opened portals
  std::vector<std::string> Things;      // acquired things, in order of acquisition
  std::set<std::string> ThingsHashed;   // the ids of Things, for lookups
  std::string Thing;  // held during a dialogue, "" for none
  std::string Hover;  // caption beside the cursor on this pass
  bool TransitQuick = false;
  double TransitLambda = 0;
  std::pair<std::int64_t, std::int64_t> TransitRectCenter{0, 0};
  std::int64_t TransitRectWidth = 0;  // -1: a plain cross-fade
  std::int64_t TransitStage = 0;      // 0 none, 1 loading, 2 fading

  // Sets the cursor to CursorLook; nothing else.
  void Init();

  // Starts a transit with a fade towards `place`, zooming out of the rectangle
  // of the current cinema centred at `rectCenter` and `rectWidth` wide (-1: a
  // plain cross-fade). Stage and fraction stay as they are (0 between transits).
  void Transit(const std::string& place, std::pair<std::int64_t, std::int64_t> rectCenter, std::int64_t rectWidth);
  // Starts a transit without a fade towards `place`; the rectangle stays as it is.
  void TransitQuickly(const std::string& place);

  // Reads the progress from "states/<verse id>/". Only a missing folder starts
  // a fresh progress, which is written at once; a folder that cannot be read
  // is an error, so real progress is never overwritten. Requires Verse.
  // Errors: "Cannot reset verse state: ", "Cannot save initial state: ",
  // "Cannot open dir '<dir>': ", "Cannot decode '<path>': " + cause; a current,
  // found or acquired id the verse lacks; the current place not found.
  core::low::Status loadVerseState();

  // Writes the progress: found places, opened portals, acquired things, then
  // the current place, each file replaced atomically, so an interrupted save
  // leaves a state that loads. The current place is added to the found ones
  // first. A missing folder is made whole beside its final name and renamed.
  // Errors: "Verse hasn't been loaded.", "Cannot create dir '<dir>': " + cause,
  // "Cannot encode '<path>': " + cause.
  core::low::Status saveVerseState();

  // Whether circle c may be entered through a dialogue: every place of every
  // higher circle has been found. Errors: "Verse hasn't been loaded", "No
  // circle with index <c>".
  core::low::Result<bool> circleAccessible(std::int64_t c) const;

 private:
  core::low::Status resetVerseState();
  void clearVerseState();
};

}  // namespace play::verse
