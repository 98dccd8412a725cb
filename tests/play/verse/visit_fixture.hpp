#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/video/context.hpp"
#include "play/font/font.hpp"
#include "play/verse/loader.hpp"
#include "play/verse/local.hpp"
#include "support/player_folder.hpp"
#include "support/scripted_engine.hpp"
#include "verse_fixture.hpp"

// The fixture verse with what a visit needs beside it: the player's cursor
// pictures, the seven fonts, a scripted clock and input, and the play state
// with the selected verse "alpha". visit() puts a record over the loaded verse
// into the state's slot, as verse::Play does before its masters start.
class VisitFixture : public VerseFixture {
 protected:
  void SetUp() override {
    testing_support::writePlayerFolder();
    control.SelVerseId = "alpha";
    std::filesystem::copy(GS_VERSE_FIXTURE "/animages", "animages", std::filesystem::copy_options::recursive);
    VerseFixture::SetUp();
    ASSERT_TRUE(ready());
  }

  // Starts the engine again (sound on or muted, window size) with fonts and script.
  bool restart(bool mute, std::int64_t xres = 320, std::int64_t yres = 180) {
    return start(mute, xres, yres) && ready();
  }

  // A fresh record over the loaded verse in the play state, at `place`.
  play::verse::Local& visit(const std::string& place = "hall") {
    auto& local = states.Local.emplace<play::verse::Local>();
    local.Init();
    auto loaded = play::verse::loadVerse(*ctx, "alpha");
    EXPECT_TRUE(loaded) << loaded.error().text;
    if (loaded) local.Verse = std::move(*loaded);
    local.Place = place;
    local.Places = {place};
    return local;
  }
  play::verse::Local& local() { return *states.Local.get<play::verse::Local>(); }

  // Rewrites one member of a place's "place.json" in the working copy.
  static void setPlaceMember(const std::string& placeFolder, const std::string& member, const std::string& value) {
    const std::string path = "verses/alpha/places/" + placeFolder + "/place.json";
    std::string text = testing_support::readFile(path);
    const std::string key = "\"" + member + "\":\"";
    const auto at = text.find(key);
    ASSERT_NE(at, std::string::npos) << path;
    const auto end = text.find('"', at + key.size());
    text.replace(at + key.size(), end - at - key.size(), value);
    testing_support::writeFile(path, text);
  }

  // Makes the next Sync present a frame, so that the pass after it draws.
  void nextFrame() { script.advance(1000 / config.Framerate + 1); }

  // Runs `pass` until `done` holds, letting background loaders work between
  // passes; fails the test after a minute (sanitizer builds load slowly).
  void passUntil(const std::function<void()>& pass, const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      ASSERT_LT(std::chrono::steady_clock::now(), until) << "timed out";
      pass();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  // The frame buffer's pixel at (x, y) from the screen centre: blue, green, red, alpha.
  std::array<std::uint8_t, 4> at(std::int64_t x, std::int64_t y) const {
    return script.pixel(x + ctx->VideoW() / 2, y + ctx->VideoH() / 2);
  }
  std::vector<std::uint8_t> frame() const {
    const auto pixels = ctx->video->Pixels();
    return {pixels.begin(), pixels.end()};
  }

  testing_support::ScriptedEngine script;
  play::state::Control control;
  play::state::States states{&control, {}};

 private:
  bool ready() {
    script.attach(*ctx, config);
    auto fonts = play::font::LoadFonts(*ctx);
    EXPECT_TRUE(fonts) << fonts.error().text;
    return static_cast<bool>(fonts);
  }
};
