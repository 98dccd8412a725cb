/*
 * Tests the META play's menu window against a scripted engine and input. Most tests start the
 * play's local state through the fixture, build a MenuWindow on a starting item, queue keys or
 * holds through the script, and run one pass. They then read the returned window, the selected
 * item, the sounds started, the control fields and the screen pixels. played() halts and counts
 * the sounds between checks, so each comparison sees only the sounds of the pass before it. The
 * layout and text tests remove the cinema, so anything the menu does not draw stays black, and
 * they derive every element's row from the font heights the engine reports.
 */
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meta_fixture.hpp"
#include "play/meta/menu.hpp"

namespace fs = std::filesystem;
namespace meta = play::meta;
using meta::Item;
using meta::MenuWindow;
using meta::Window;

namespace {

// Adds screen-centred pixel reads and one-frame passes to the menu fixture; offsets are taken from
// (kW / 2, kH / 2), so (0, 0) is pixel (240, 180).
class MetaMenu : public MetaFixture {
 protected:
  // The pixel at (x, y) from the screen centre as red, green, blue.
  std::array<std::uint8_t, 3> rgbAt(std::int64_t x, std::int64_t y) const {
    // The first three bytes are returned in reverse, so byte 2 is read as red; hintShown below
    // tests that same byte.
    const auto p = script.pixel(kW / 2 + x, kH / 2 + y);
    return {p[2], p[1], p[0]};
  }
  // A colour drawn with alpha 255 over black.
  static std::array<std::uint8_t, 3> drawn(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // over() scales by 255 / 256 and truncates: drawn(240, 240, 240) gives 239 in each byte, since
    // 240 * 255 = 61200 and 61200 >> 8 = 239.
    return {over(r), over(g), over(b)};
  }
  static constexpr std::array<std::uint8_t, 3> kBlack{0, 0, 0};

  // One pass that draws.
  std::optional<Window> drawPass(MenuWindow& window) {
    // The scripted clock moves one 20 ms frame before the pass; the tests that read pixels go
    // through here, while the key table calls pass() directly.
    script.advance(kFrameMs);
    return window.pass();
  }
};

// Each case builds a fresh window on its starting item, queues all its keys before a single pass
// and checks the result. The cases show F10 winning over everything, letters applied in the fixed
// order I P H C Q before the arrows, and Up and Down stopping silently at the ends. Return or
// keypad Enter opens info and help with the select sound, and leaves without a sound for play,
// credits or quit.
TEST_F(MetaMenu, KeysFrameTheItemsAndChooseWithTheirSounds) {
  struct Case {
    const char* name;
    Item sel;
    std::vector<SDL_Scancode> keys;
    Item wantSel;
    std::optional<Window> next;
    std::vector<std::string> sounds;
    // Empty where the case stays in the menu, opens a window or quits.
    std::string nextPlay = "";
    bool terminate = false;
  };
  const std::vector<std::string> item{"choose_item"}, twoItems{"choose_item", "choose_item"}, select{"select"}, none{};
  const std::vector<Case> cases{
      {"I", Item::Play, {SDL_SCANCODE_I}, Item::Info, std::nullopt, item},
      {"P with play framed", Item::Play, {SDL_SCANCODE_P}, Item::Play, std::nullopt, item},
      {"H", Item::Play, {SDL_SCANCODE_H}, Item::Help, std::nullopt, item},
      {"C", Item::Play, {SDL_SCANCODE_C}, Item::Credits, std::nullopt, item},
      {"Q", Item::Play, {SDL_SCANCODE_Q}, Item::Quit, std::nullopt, item},
      {"Q then I: the order I P H C Q decides, and each press sounds", Item::Play, {SDL_SCANCODE_Q, SDL_SCANCODE_I},
       Item::Quit, std::nullopt, twoItems},
      {"I and down", Item::Quit, {SDL_SCANCODE_I, SDL_SCANCODE_DOWN}, Item::Play, std::nullopt, twoItems},
      {"up at info", Item::Info, {SDL_SCANCODE_UP}, Item::Info, std::nullopt, none},
      {"up at quit", Item::Quit, {SDL_SCANCODE_UP}, Item::Credits, std::nullopt, item},
      {"keypad 8", Item::Help, {SDL_SCANCODE_KP_8}, Item::Play, std::nullopt, item},
      {"down at quit", Item::Quit, {SDL_SCANCODE_DOWN}, Item::Quit, std::nullopt, none},
      {"keypad 2", Item::Info, {SDL_SCANCODE_KP_2}, Item::Play, std::nullopt, item},
      {"up and down", Item::Play, {SDL_SCANCODE_DOWN, SDL_SCANCODE_UP}, Item::Play, std::nullopt, twoItems},
      {"Return on info", Item::Info, {SDL_SCANCODE_RETURN}, Item::Info, Window::Info, select},
      {"keypad Enter on info", Item::Info, {SDL_SCANCODE_KP_ENTER}, Item::Info, Window::Info, select},
      {"Return on help", Item::Help, {SDL_SCANCODE_RETURN}, Item::Help, Window::Help, select},
      {"keypad Enter on help", Item::Help, {SDL_SCANCODE_KP_ENTER}, Item::Help, Window::Help, select},
      {"Return on play", Item::Play, {SDL_SCANCODE_RETURN}, Item::Play, Window::None, none, "VERSE"},
      {"keypad Enter on play", Item::Play, {SDL_SCANCODE_KP_ENTER}, Item::Play, Window::None, none, "VERSE"},
      {"Return on credits", Item::Credits, {SDL_SCANCODE_RETURN}, Item::Credits, Window::None, none, "CREDITS"},
      {"keypad Enter on credits", Item::Credits, {SDL_SCANCODE_KP_ENTER}, Item::Credits, Window::None, none,
       "CREDITS"},
      {"Return on quit", Item::Quit, {SDL_SCANCODE_RETURN}, Item::Quit, Window::None, none, "", true},
      {"keypad Enter on quit", Item::Quit, {SDL_SCANCODE_KP_ENTER}, Item::Quit, Window::None, none, "", true},
      {"Return and keypad Enter", Item::Info, {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER}, Item::Info,
       Window::Info, select},
      {"a letter, then Return", Item::Quit, {SDL_SCANCODE_C, SDL_SCANCODE_RETURN}, Item::Credits, Window::None, item,
       "CREDITS"},
      {"F10 comes first", Item::Quit, {SDL_SCANCODE_P, SDL_SCANCODE_RETURN, SDL_SCANCODE_F10}, Item::Quit,
       Window::None, none, "", true},
      {"no Escape in the menu", Item::Help, {SDL_SCANCODE_ESCAPE}, Item::Help, std::nullopt, none},
  };
  // One start serves every case, so the same Local and its sound pointers are used throughout.
  meta::Local& local = started();
  for (const auto& c : cases) {
    // Resetting the control fields and draining earlier sounds leaves each case seeing only its
    // own effects.
    control.NextPlay.clear();
    control.Terminate = false;
    played(local);
    MenuWindow window(*engine, states, c.sel);
    // All keys are queued before the pass, so one pass sees them together and the window's own
    // order decides.
    for (auto key : c.keys) script.keyDown(key);
    EXPECT_EQ(window.pass(), c.next) << c.name;
    EXPECT_EQ(window.sel(), c.wantSel) << c.name;
    EXPECT_EQ(played(local), c.sounds) << c.name;
    EXPECT_EQ(control.NextPlay, c.nextPlay) << c.name;
    EXPECT_EQ(control.Terminate, c.terminate) << c.name;
  }
}

// The titles C, A, B sort to V2, V3, V1, so the saved V2 is index 0 and Left from it wraps to the
// last, V1. Left with keypad 4 in one pass moves only once. Left with Right cancels back to V2 but
// starts choose_verse twice.
TEST_F(MetaMenu, LeftAndRightWrapRoundTheVersesAndKeepTheSavedIdInStep) {
  writeVerses({{"V1", R"({"Title":{"eng":"C"}})"}, {"V2", R"({"Title":{"eng":"A"}})"},
               {"V3", R"({"Title":{"eng":"B"}})"}});
  control.SelVerseId = "V2";
  meta::Local& local = started();
  ASSERT_EQ(local.iSelVerse, 0);  // sorted V2, V3, V1
  struct Step {
    std::vector<SDL_Scancode> keys;
    std::string want;
    std::size_t sounds = 1;  // starts of choose_verse
  };
  const std::vector<Step> steps{
      {{SDL_SCANCODE_LEFT}, "V1"},     {{SDL_SCANCODE_RIGHT}, "V2"},
      {{SDL_SCANCODE_KP_6}, "V3"},     {{SDL_SCANCODE_RIGHT}, "V1"},
      {{SDL_SCANCODE_KP_4}, "V3"},     {{SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4}, "V2"},
      {{SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, "V2", 2},
  };
  // One window across all steps, so each step begins at the verse the previous step left.
  MenuWindow window(*engine, states, Item::Play);
  for (const auto& step : steps) {
    played(local);
    for (auto key : step.keys) script.keyDown(key);
    // Changing the verse never leaves the menu.
    EXPECT_EQ(window.pass(), std::nullopt);
    EXPECT_EQ(control.SelVerseId, step.want);
    // The local index and the saved id must name the same verse after every step.
    EXPECT_EQ(local.verseInfos[static_cast<std::size_t>(local.iSelVerse)].Id, step.want);
    EXPECT_EQ(played(local), std::vector<std::string>(step.sounds, "choose_verse"));
    EXPECT_EQ(window.sel(), Item::Play);
  }
}

// The fixture's folder holds only the verse alpha, so Left and Right both wrap onto index 0, and
// choose_verse is still started each time.
TEST_F(MetaMenu, ASingleVerseStaysSelectedAndStillSounds) {
  meta::Local& local = started();
  MenuWindow window(*engine, states, Item::Play);
  for (auto key : {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}) {
    played(local);
    script.keyDown(key);
    window.pass();
    EXPECT_EQ(local.iSelVerse, 0);
    EXPECT_EQ(control.SelVerseId, "alpha");
    EXPECT_EQ(played(local), std::vector<std::string>{"choose_verse"});
  }
}

TEST_F(MetaMenu, TheHintShowsUntilAKeyIsHeld) {
  // Without the cinema the background stays black, so any non-zero red byte in the corner belongs
  // to the hint.
  fs::remove("cinemas/meta.mp4");
  meta::Local& local = started();
  // The hint lies against the bottom-left corner; nothing else is drawn there.
  const auto hintShown = [&] {
    // The bottom 12 rows of the left quarter, x from 0 to 119.
    for (std::int64_t y = kH - 12; y < kH; ++y)
      for (std::int64_t x = 0; x < kW / 4; ++x)
        if (script.pixel(x, y)[2] != 0) return true;
    return false;
  };
  MenuWindow window(*engine, states, Item::Play);
  drawPass(window);
  EXPECT_TRUE(hintShown());
  EXPECT_FALSE(local.keyPressed);

  // The key is tested after the drawing, so the pass that sees it still shows the hint.
  script.hold(SDL_SCANCODE_LSHIFT, true);
  drawPass(window);
  EXPECT_TRUE(hintShown());
  EXPECT_TRUE(local.keyPressed);

  // keyPressed stays set after the release, so the hint does not come back.
  script.hold(SDL_SCANCODE_LSHIFT, false);
  drawPass(window);
  EXPECT_FALSE(hintShown());
}

// Return held over from the screen before (the play loop latches it): its
// repeats open nothing. Down pressed in the menu and held walks the items,
// each repeat one step. Return released and pressed anew opens as usual.
TEST_F(MetaMenu, KeyHeldFromTheScreenBeforeOpensNothingUntilPressedAgain) {
  meta::Local& local = started();
  // Press, Sync and LatchHeldKeys mark Return as held before the window exists; played() then
  // clears any sound started so far, so the later empty check covers only the repeats.
  script.press(SDL_SCANCODE_RETURN);
  engine->Sync();
  engine->LatchHeldKeys();
  played(local);

  MenuWindow window(*engine, states, Item::Play);
  // Four repeats of the latched Return open nothing and start no sound.
  for (int step = 0; step < 4; ++step) {
    script.keyRepeat(SDL_SCANCODE_RETURN);
    EXPECT_EQ(drawPass(window), std::nullopt);
  }
  EXPECT_EQ(window.sel(), Item::Play);
  EXPECT_TRUE(played(local).empty());

  // A fresh press of Down moves Play to Help.
  script.press(SDL_SCANCODE_DOWN);
  EXPECT_EQ(drawPass(window), std::nullopt);
  EXPECT_EQ(window.sel(), Item::Help);
  // Down's repeat steps Help to Credits in the same pass in which Return's repeat is still
  // ignored; the two choose_item sounds belong to Help and Credits.
  script.keyRepeat(SDL_SCANCODE_DOWN);
  script.keyRepeat(SDL_SCANCODE_RETURN);
  EXPECT_EQ(drawPass(window), std::nullopt);
  EXPECT_EQ(window.sel(), Item::Credits);
  EXPECT_EQ(played(local), (std::vector<std::string>{"choose_item", "choose_item"}));
  script.release(SDL_SCANCODE_DOWN);

  // Only after the release does the next press of Return count, opening credits as Window::None
  // with NextPlay CREDITS.
  script.release(SDL_SCANCODE_RETURN);
  EXPECT_EQ(drawPass(window), std::nullopt);
  script.press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(drawPass(window), Window::None);
  EXPECT_EQ(control.NextPlay, "CREDITS");
}

// Checks every element's place on a black screen (no cinema). The verse
// picture of "alpha" is 8 x 6, the arrows 6 x 10 and 8 x 10, the title 60 x 20.
class MetaMenuLayout : public MetaMenu {
 protected:
  void check(bool withPictures) {
    fs::remove("cinemas/meta.mp4");
    // Without animages the title and arrows load as null, and tH becomes 0, which moves every
    // derived row up by 10.
    if (!withPictures) fs::remove_all("animages/meta");
    meta::Local& local = started();
    ASSERT_EQ(local.title != nullptr, withPictures);
    ASSERT_EQ(local.arrow_left != nullptr, withPictures);

    const std::int64_t hIntro = engine->FontHeight(play::font::kIntroFont);
    const std::int64_t hMeta = engine->FontHeight(play::font::kMetaFont);
    // hIntro must exceed buttonH, so using one font's height for the other would shift the
    // expected rows.
    ASSERT_GT(hIntro, hMeta + 10);
    const std::int64_t tH = withPictures ? 20 : 0, pW = 8, pH = 6;
    // yT is the title's centre: with tH 20 it is 10 - 180 = -170, so the title's top row is -180,
    // the screen's top.
    const std::int64_t yT = (tH >> 1) - (kH >> 1);
    // The verse line's centre lies one intro-font height below the title's bottom.
    const std::int64_t y1 = yT + (tH >> 1) + hIntro;
    // Each step adds half the verse picture and two meta-font heights: y2 is the verse picture's
    // centre, y3 the Info item's.
    const std::int64_t y2 = y1 + (pH >> 1) + 2 * hMeta;
    const std::int64_t y3 = y2 + (pH >> 1) + 2 * hMeta;
    // Play is centred at 360 >> 2 = 90, and each later item sits one buttonH lower.
    const std::int64_t buttonH = hMeta + 10, centerY = kH >> 2;
    const std::array<std::pair<Item, std::int64_t>, 5> items{{{Item::Info, y3},
                                                               {Item::Play, centerY},
                                                               {Item::Help, centerY + buttonH},
                                                               {Item::Credits, centerY + 2 * buttonH},
                                                               {Item::Quit, centerY + 3 * buttonH}}};
    const auto frameGrey = drawn(240, 240, 240);
    // The frame's top row lies one row above the button's upper half.
    const auto frameTop = [&](std::int64_t cy) { return cy - (buttonH >> 1) - 1; };

    for (const auto& [item, cy] : items) {
      SCOPED_TRACE(static_cast<int>(item));
      // A new window per item with that item selected, so the frame follows the selection.
      MenuWindow window(*engine, states, item);
      EXPECT_EQ(window.buttonH(), buttonH);
      drawPass(window);
      const std::int64_t top = frameTop(cy);
      // 146 wide from x = -73, buttonH + 2 high, whatever the label.
      EXPECT_EQ(rgbAt(-73, top), frameGrey);
      EXPECT_EQ(rgbAt(72, top + buttonH + 1), frameGrey);
      // One pixel beyond the top-left corner, left or above, and beyond the bottom-right corner,
      // right or below, must stay black.
      EXPECT_EQ(rgbAt(-74, top), kBlack);
      EXPECT_EQ(rgbAt(-73, top - 1), kBlack);
      EXPECT_EQ(rgbAt(73, top + buttonH + 1), kBlack);
      EXPECT_EQ(rgbAt(72, top + buttonH + 2), kBlack);
      // Neighbouring frames would overlap by two rows; test the others' top edges clear of the corners.
      for (const auto& [other, otherY] : items)
        if (other != item) {
          EXPECT_EQ(rgbAt(-60, frameTop(otherY)), kBlack);
        }
      // At x = -60 only the selected item's top edge is grey.
      EXPECT_EQ(rgbAt(-60, top), frameGrey);
    }

    if (withPictures) {
      // The title's top edge on the screen's top edge.
      const auto red = drawn(0xcc, 0x22, 0x22);
      // The 60 x 20 title spans x -30 to 29 and rows -180 to -161.
      EXPECT_EQ(rgbAt(-30, -kH / 2), red);
      EXPECT_EQ(rgbAt(29, -kH / 2 + 19), red);
      EXPECT_EQ(rgbAt(-31, -kH / 2), kBlack);
      EXPECT_EQ(rgbAt(29, -kH / 2 + 20), kBlack);
      // The arrows beside the verse picture, four of their own widths out.
      const auto green = drawn(0x22, 0xcc, 0x22), blue = drawn(0x22, 0x22, 0xcc);
      // leftX = -4 - 24 = -28 centres the 6-wide left arrow on x -31 to -26; rightX = 4 + 32 = 36
      // centres the 8-wide right arrow on x 32 to 39; both span rows y2 - 5 to y2 + 4.
      const std::int64_t leftX = -(pW >> 1) - 4 * 6, rightX = (pW >> 1) + 4 * 8;
      EXPECT_EQ(rgbAt(leftX - 3, y2 - 5), green);
      EXPECT_EQ(rgbAt(leftX + 2, y2 + 4), green);
      EXPECT_EQ(rgbAt(leftX - 4, y2 - 5), kBlack);
      EXPECT_EQ(rgbAt(leftX + 2, y2 + 5), kBlack);
      EXPECT_EQ(rgbAt(rightX - 4, y2 - 5), blue);
      EXPECT_EQ(rgbAt(rightX + 3, y2 + 4), blue);
      EXPECT_EQ(rgbAt(rightX + 4, y2 + 4), kBlack);
    }
    // The 8 x 6 verse picture spans (-4, y2 - 3) to (3, y2 + 2) and comes from the verse folder,
    // so it is checked with or without animages.
    const auto verseBlue = drawn(0x33, 0x66, 0x99);
    EXPECT_EQ(rgbAt(-4, y2 - 3), verseBlue);
    EXPECT_EQ(rgbAt(3, y2 + 2), verseBlue);
    EXPECT_EQ(rgbAt(-5, y2 - 3), kBlack);
    EXPECT_EQ(rgbAt(3, y2 + 3), kBlack);

    // The verse line: every lit pixel between the title and the arrows lies in
    // its text picture centred on (0, y1).
    const auto text = engine->MakeStrImage(play::font::kMetaFont, "Verse: «Alpha»", false, 0, 240, 240, 240);
    const std::int64_t boxX = -(text.w >> 1), boxY = y1 - (text.h >> 1);
    std::int64_t inside = 0, outside = 0;
    // Rows from just below the title (tH - 180) to just above the arrows' top row (y2 - 5).
    for (std::int64_t y = tH - kH / 2; y < y2 - 5; ++y) {
      for (std::int64_t x = -kW / 2; x < kW / 2; ++x) {
        if (rgbAt(x, y) == kBlack) continue;
        const bool in = x >= boxX && x < boxX + text.w && y >= boxY && y < boxY + text.h;
        ++(in ? inside : outside);
      }
    }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
  }
};

TEST_F(MetaMenuLayout, ElementsSitWhereTheTablePutsThem) { check(true); }

TEST_F(MetaMenuLayout, AbsentPicturesCountAsNothing) { check(false); }

// Each text of the menu is its own string at its own place: the bytes of its
// box are those the engine draws for that text alone on a black screen, and
// its brightest byte is its grey drawn over black.
TEST_F(MetaMenu, EachTextIsItsStringAtItsPlace) {
  // Without the cinema the screen behind the texts is black, as in the lone renderings.
  fs::remove("cinemas/meta.mp4");
  started();
  MenuWindow window(*engine, states, Item::Play);
  drawPass(window);
  // One snapshot of the bytes after a single drawn pass is compared against every case.
  const auto menu = frameBytes();

  const std::int64_t hIntro = engine->FontHeight(play::font::kIntroFont);
  const std::int64_t hMeta = engine->FontHeight(play::font::kMetaFont);
  const std::int64_t tH = 20, pH = 6;  // the title's and the verse picture's heights
  // The same row as in the layout check with tH 20: -170 + 10 + hIntro.
  const std::int64_t y1 = (tH >> 1) - (kH >> 1) + (tH >> 1) + hIntro;
  const std::int64_t y3 = y1 + 2 * ((pH >> 1) + 2 * hMeta);
  const std::int64_t buttonH = hMeta + 10, centerY = kH >> 2;
  // A sentinel for cy; the hint is placed from the screen's corner, not from a centre row.
  constexpr std::int64_t kHint = -1;  // the hint lies against the bottom-left corner
  struct Case {
    const char* text;
    std::int64_t cy;  // the row of the text's centre
  };
  const std::vector<Case> cases{
      {"Verse: «Alpha»", y1},
      {"Info", y3},
      {"Play", centerY},
      {"Help", centerY + buttonH},
      {"Credits", centerY + 2 * buttonH},
      {"Quit", centerY + 3 * buttonH},
      {"Keys: arrows, Return", kHint},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const bool hint = c.cy == kHint;
    // The hint uses grey 176 and the help font with the arguments true and kW >> 1; its brightest
    // byte must be over(176) = 175, since 176 * 255 = 44880 and 44880 >> 8 = 175. The other texts
    // expect 239.
    const std::uint8_t grey = hint ? 176 : 240;
    const auto image = hint ? engine->MakeStrImage(play::font::kHelpFont, c.text, true, kW >> 1, grey, grey, grey)
                            : engine->MakeStrImage(play::font::kMetaFont, c.text, false, 0, grey, grey, grey);
    ASSERT_GT(image.w, 0);
    // The hint's box starts at the left edge, x = -240, and ends at the bottom row, y = 180 - h;
    // every other text is centred on x 0 and on its row cy.
    const std::int64_t x = hint ? -(kW >> 1) : -(image.w >> 1);
    const std::int64_t y = hint ? (kH >> 1) - image.h : c.cy - (image.h >> 1);
    const auto match = matchText(menu, image, x, y);
    // Every byte in the box must equal the lone rendering.
    EXPECT_EQ(match.differing, 0);
    EXPECT_EQ(match.brightest, over(grey));
  }
}

TEST_F(MetaMenu, PollKeyMoveTakesBothKeysOfADirection) {
  // Only the engine is built; polling keys needs no menu start.
  build();
  script.keyDown(SDL_SCANCODE_LEFT);
  script.keyDown(SDL_SCANCODE_KP_4);
  script.keyDown(SDL_SCANCODE_UP);
  engine->Sync();
  // LEFT and keypad 4 are both down, yet one Left poll takes both, so the second poll is false;
  // Down was never pressed, and Up is still pending.
  EXPECT_TRUE(meta::pollKeyMove(*engine, meta::Direction::Left));
  EXPECT_FALSE(meta::pollKeyMove(*engine, meta::Direction::Left));
  EXPECT_FALSE(meta::pollKeyMove(*engine, meta::Direction::Down));
  EXPECT_TRUE(meta::pollKeyMove(*engine, meta::Direction::Up));
}

}  // namespace
