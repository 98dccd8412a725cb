#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/config.hpp"
#include "core/context.hpp"
#include "core/video/animage.hpp"
#include "play/master/master.hpp"
#include "play/state/control.hpp"
#include "play/verse/local.hpp"
#include "support/scripted_engine.hpp"
#include "support/temp_dir.hpp"

// One master of a verse run pass by pass as the verse loop runs it: an engine
// with a window of the test's size on SDL's dummy drivers, a scripted clock and
// input, the visit's record in the play state, and solid pictures the test owns.
class MasterTest : public ::testing::Test {
 protected:
  static constexpr std::int64_t kFramerate = 50;
  static constexpr std::int64_t kFrameMs = 1000 / kFramerate;

  void TearDown() override {
    if (ctx) ctx->Drop();
  }

  // Builds the engine with a w x h window, English texts.
  void startEngine(std::int64_t w, std::int64_t h) {
    testing_support::writeFile("langs/natives.json", R"({"eng":"English"})");
    std::filesystem::create_directories("langs/eng");
    core::config::Config config;
    config.AppWindowName = "master tests";
    config.XRes = w;
    config.YRes = h;
    config.Framerate = kFramerate;
    config.Mute = true;
    config.Lang = "eng";
    config.NumCPU = 1;
    auto made = core::Init(config);
    ASSERT_TRUE(made) << made.error().text;
    ctx = std::move(*made);
    script.attach(*ctx, config);
  }

  // A fresh visit's record over `verse`, current place `place`.
  play::verse::Local& visit(std::unique_ptr<play::verse::Verse> verse, const std::string& place) {
    auto& local = states.Local.emplace<play::verse::Local>();
    local.Init();
    local.Verse = std::move(verse);
    local.Place = place;
    return local;
  }
  play::verse::Local& local() { return *states.Local.get<play::verse::Local>(); }

  // A w x h picture of one colour (alpha 255) that lives as long as the test.
  core::video::Animage* solid(std::int64_t w, std::int64_t h, std::uint8_t red, std::uint8_t green,
                              std::uint8_t blue) {
    auto& picture = pictures_.emplace_back(std::make_unique<core::video::Animage>());
    auto frame = core::video::MakeFrame(w, h);
    for (std::size_t at = 0; at < frame.byteSize(); at += 4) {
      frame.pixels[at] = blue;
      frame.pixels[at + 1] = green;
      frame.pixels[at + 2] = red;
      frame.pixels[at + 3] = 255;
    }
    picture->frames.push_back(std::move(frame));
    picture->ready = true;
    return picture.get();
  }

  // One pass of the verse loop: step, clear, draw, run the master, lock. With
  // `underlay` a white screen stands in for what earlier masters draw.
  // The cursor master's end of the previous pass is stood in for too: no
  // caption, and the exploring cursor while exploring.
  void pass(play::master::Master& master, bool underlay = false) {
    if (auto* record = states.Local.get<play::verse::Local>()) {
      record->Hover.clear();
      if (record->Mode == play::verse::PlayModeLook) record->Cursor = play::verse::CursorLook;
    }
    ctx->Sync();
    ctx->VideoClear();
    if (underlay) ctx->DrawRect(-ctx->VideoW() / 2, -ctx->VideoH() / 2, ctx->VideoW(), ctx->VideoH(), 255, 255,
                                255, 255, true);
    ASSERT_TRUE(master.Do());
    ctx->LockDraw();
  }
  // A pass after a presented frame, so that what it draws is in the buffer.
  void drawnPass(play::master::Master& master, bool underlay = false) {
    script.advance(kFrameMs);
    pass(master, underlay);
  }

  // The blue, green and red bytes of the pixel at (x, y) from the screen centre.
  std::array<std::uint8_t, 3> at(std::int64_t x, std::int64_t y) const {
    const auto p = script.pixel(x + ctx->VideoW() / 2, y + ctx->VideoH() / 2);
    return {p[0], p[1], p[2]};
  }

  testing_support::TempDir folder_;
  std::unique_ptr<core::Context> ctx;
  testing_support::ScriptedEngine script;
  play::state::Control control;
  play::state::States states{&control, {}};

 private:
  std::vector<std::unique_ptr<core::video::Animage>> pictures_;
};

// One blend of a colour byte over an old one, as every draw blends.
constexpr std::uint8_t blend(std::uint8_t colour, std::uint8_t old, std::uint32_t alpha) {
  return static_cast<std::uint8_t>((colour * alpha + old * (256 - alpha)) >> 8);
}
// The underlay's grey: white drawn over the cleared black.
constexpr std::uint8_t kUnderlay = blend(255, 0, 255);
// Blue, green, red of one grey.
constexpr std::array<std::uint8_t, 3> grey(std::uint8_t g) { return {g, g, g}; }
