#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "core/audio/sound.hpp"
#include "core/context.hpp"
#include "play/font/font.hpp"
#include "play/meta/local.hpp"
#include "play/meta/meta.hpp"
#include "play/state/control.hpp"
#include "support/player_folder.hpp"
#include "support/screen_fixture.hpp"

// A player folder with the menu's generated content (tools/make-verse-fixture.sh)
// and the verse "alpha", sound on through SDL's dummy driver, and, once a test
// builds, the engine with its fonts and a scripted clock and input on a 480 x
// 360 window at 50 frames per second. The fonts differ a lot in height, so a
// mix-up shows.
class MetaFixture : public testing_support::ScreenTest {
 protected:
  static constexpr std::int64_t kW = 480, kH = 360;
  static constexpr std::int64_t kFrameMs = 20;

  void SetUp() override {
    namespace fs = std::filesystem;
    testing_support::writePlayerFolder(R"({"AppWindowName":"menu tests","XRes":480,"YRes":360,"Framerate":50,
      "MouseSensitivity":100,"Mute":false,"VolSound":64,"VolMusic":64,"VolSpeech":64,"Lang":")" +
                                       lang() + R"("})");
    testing_support::writeFile("langs/natives.json", R"({"eng":"English","fra":"Français"})");
    testing_support::writeFile("fonts/fonts.json", R"({"SystemFile":"DejaVuSans.ttf","SystemSize":12,
      "IntroFile":"DejaVuSans.ttf","IntroSize":28,"MetaFile":"DejaVuSans.ttf","MetaSize":12,
      "HelpFile":"DejaVuSans.ttf","HelpSize":10,"CreditsFile":"DejaVuSans.ttf","CreditsSize":16,
      "HoverFile":"DejaVuSans.ttf","HoverSize":14,"PhraseFile":"DejaVuSans.ttf","PhraseSize":16})");
    for (const char* part : {"langs/eng", "animages", "cinemas", "sounds", "verses"})
      fs::copy(std::string(GS_VERSE_FIXTURE) + "/" + part, part,
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    control.SelVerseId = "alpha";
  }

  // Builds the engine on the folder as the test left it.
  void build() { buildOnFolder(); }

  // Builds the engine and runs the menu play's start. The mixer is held
  // still from here on, so that every sound started stays playing until
  // played() counts it.
  play::meta::Local& started() {
    build();
    auto local = play::meta::start(*engine, states);
    EXPECT_TRUE(local) << local.error().text;
    holdMixer();
    return **local;
  }

  // Pauses the output device, so that the mixer no longer moves on. SDL names
  // no call that gives the mixer's device; the engine's is the only one open.
  static void holdMixer() {
    for (SDL_AudioDeviceID device = 1; device <= kDeviceIds; ++device)
      if (SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_PLAYING) SDL_PauseAudioDevice(device, 1);
  }
  static constexpr SDL_AudioDeviceID kDeviceIds = 16;

  virtual std::string lang() const { return "eng"; }

  // Replaces "verses" with verses of these ids and "verse.json" texts, in this order.
  static void writeVerses(const std::vector<std::pair<std::string, std::string>>& verses) {
    namespace fs = std::filesystem;
    fs::copy_file("verses/alpha/picture.png", "picture.png", fs::copy_options::overwrite_existing);
    fs::remove_all("verses");
    for (const auto& [id, json] : verses) {
      testing_support::writeFile("verses/" + id + "/verse.json", json);
      fs::copy_file("picture.png", "verses/" + id + "/picture.png");
    }
  }

  // The names of the menu's effect sounds started since the last call, once
  // for each start: each start takes a channel of its own, and those channels
  // are stopped here.
  static std::vector<std::string> played(play::meta::Local& local) {
    const std::array<std::pair<const char*, core::audio::Sound*>, 5> sounds{{
        {"choose_item", local.sndChooseItem},
        {"choose_verse", local.sndChooseVerse},
        {"select", local.sndSelect},
        {"unselect", local.sndUnselect},
        {"turnover", local.sndTurnover},
    }};
    std::vector<std::string> names;
    for (const auto& [name, sound] : sounds) {
      if (sound == nullptr) continue;
      for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel) {
        if (!Mix_Playing(channel) || Mix_GetChunk(channel) != sound->chunk.get()) continue;
        names.push_back(name);
        Mix_HaltChannel(channel);
      }
    }
    return names;
  }

  // The blend of a colour byte drawn with alpha 255 over black.
  static std::uint8_t over(std::uint8_t c) { return static_cast<std::uint8_t>((c * 255) >> 8); }
};
