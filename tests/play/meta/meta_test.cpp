#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/audio/audio.hpp"
#include "core/low/files.hpp"
#include "meta_fixture.hpp"
#include "play/meta/menu.hpp"
#include "play/meta/meta.hpp"
#include "play/play.hpp"
#include "support/video_seam.hpp"

namespace fs = std::filesystem;
namespace meta = play::meta;

namespace {

class MetaPlay : public MetaFixture {
 protected:
  // Runs the play with `keys[i]` pressed at Sync i + 1; any Sync beyond the
  // script presses F10, so a play that missed its end still stops.
  core::low::Status playScripted(const std::vector<std::vector<SDL_Scancode>>& keys) {
    script.onSync([this, keys](std::int64_t before) {
      syncs = before + 1;
      script.advance(kFrameMs);
      if (before >= static_cast<std::int64_t>(keys.size())) {
        ADD_FAILURE() << "the play was still running at Sync " << syncs;
        script.keyDown(SDL_SCANCODE_F10);
        return;
      }
      for (auto key : keys[static_cast<std::size_t>(before)]) script.keyDown(key);
    });
    return meta::Play(*engine, states);
  }
  std::int64_t syncs = 0;
};

TEST_F(MetaPlay, IsTheMETAPlayAndStoresTheFirstVerseForAnUnknownSavedId) {
  EXPECT_TRUE(play::PlayTable().contains("META"));
  writeVerses({{"V1", R"({"Title":{"eng":"B"}})"}, {"V2", R"({"Title":{"eng":"A"}})"}});
  control.SelVerseId = "gone";
  build();
  const auto played = playScripted({{SDL_SCANCODE_F10}});
  ASSERT_TRUE(played) << played.error().text;
  EXPECT_TRUE(control.Terminate);
  EXPECT_EQ(control.NextPlay, "");
  EXPECT_EQ(control.SelVerseId, "V2");
  EXPECT_EQ(syncs, 1);
}

TEST_F(MetaPlay, StartFailures) {
  build();
  fs::rename("langs/eng/meta.json", "meta.json.away");
  auto failed = meta::Play(*engine, states);
  ASSERT_FALSE(failed);
  // The language part's error, unchanged.
  const auto direct = engine->LangAddFile("meta.json");
  ASSERT_FALSE(direct);
  EXPECT_EQ(failed.error().text, direct.error().text);

  fs::rename("meta.json.away", "langs/eng/meta.json");
  fs::remove_all("verses");
  fs::create_directory("verses");
  failed = meta::Play(*engine, states);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text, "Cannot get verse infos: No verse dirs found in 'verses'");
}

TEST_F(MetaPlay, StartLoadsWhatItFindsAndGoesWithoutTheRest) {
  struct Case {
    const char* name;
    bool content;
  };
  for (const Case c : {Case{"everything there", true}, Case{"no pictures, clip or sounds", false}}) {
    SCOPED_TRACE(c.name);
    if (!c.content)
      for (const char* part : {"animages", "cinemas", "sounds"}) fs::remove_all(part);
    if (engine) engine->Clean();
    if (!engine) build();
    states.Local.reset();
    auto started = meta::start(*engine, states);
    ASSERT_TRUE(started) << started.error().text;
    const meta::Local& local = **started;
    EXPECT_EQ(states.Local.get<meta::Local>(), &local);
    for (const void* loaded : {static_cast<const void*>(local.title), static_cast<const void*>(local.arrow_left),
                               static_cast<const void*>(local.arrow_right),
                               static_cast<const void*>(local.sndChooseItem),
                               static_cast<const void*>(local.sndChooseVerse),
                               static_cast<const void*>(local.sndSelect), static_cast<const void*>(local.sndUnselect),
                               static_cast<const void*>(local.sndTurnover)})
      EXPECT_EQ(loaded != nullptr, c.content);
    // The music is the first sound loaded, and loops from the start.
    ASSERT_EQ(engine->audio->sounds.empty(), !c.content);
    if (c.content) {
      EXPECT_NE(engine->audio->sounds.front()->channel, core::audio::kNotStarted);
    }

    // The cinema is the background of the first frame: grey on the left edge, or black without it.
    meta::MenuWindow window(*engine, states, meta::Item::Play);
    script.advance(kFrameMs);
    window.pass();
    EXPECT_EQ(script.pixel(1, kH / 2)[0] > 64, c.content);
  }
}

// A busy cinema pair drops a request without a loader, so no signal will come.
TEST_F(MetaPlay, ACinemaRequestTheEngineDidNotStartIsNotWaitedFor) {
  build();
  auto& cinemas = core::video::TestSeam::Cinemas(*engine->video);
  ASSERT_TRUE(cinemas.tryLock());

  // A play that waits would wait for ever: end the test process instead.
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (ended.wait_for(lock, std::chrono::seconds(20), [&] { return done; })) return;
    std::fprintf(stderr, "the menu waited for a cinema request that never started\n");
    std::_Exit(1);
  });
  const auto played = playScripted({{SDL_SCANCODE_F10}});
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  ended.notify_all();
  watchdog.join();
  cinemas.unlock();

  ASSERT_TRUE(played) << played.error().text;
  EXPECT_TRUE(control.Terminate);
  EXPECT_EQ(syncs, 1);
}

TEST_F(MetaPlay, WindowsHandOverAndTheMenuFramesTheWindowJustLeft) {
  build();
  // From info, two downs reach help; from help, one down reaches credits.
  const auto played = playScripted({
      {SDL_SCANCODE_I, SDL_SCANCODE_RETURN},
      {SDL_SCANCODE_ESCAPE},
      {SDL_SCANCODE_DOWN},
      {SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN},
      {SDL_SCANCODE_ESCAPE},
      {SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN},
  });
  ASSERT_TRUE(played) << played.error().text;
  EXPECT_EQ(control.NextPlay, "CREDITS");
  EXPECT_FALSE(control.Terminate);
  EXPECT_EQ(syncs, 6);
}

// Return that opened the information window, held on while Escape leaves it:
// its repeats do not open the window again, so Down and a new Return reach play.
TEST_F(MetaPlay, KeyHeldAcrossWindowsActsOnTheNextOnlyOncePressedAgain) {
  build();
  script.onSync([this](std::int64_t before) {
    syncs = before + 1;
    script.advance(kFrameMs);
    switch (syncs) {
      case 1: script.keyDown(SDL_SCANCODE_I); break;
      case 2: script.press(SDL_SCANCODE_RETURN); break;  // opens info
      case 4: script.keyDown(SDL_SCANCODE_ESCAPE); break;  // back to the menu, info framed
      case 8: script.keyDown(SDL_SCANCODE_DOWN); break;
      case 9: script.release(SDL_SCANCODE_RETURN); break;
      case 10: script.press(SDL_SCANCODE_RETURN); break;
      default:
        if (syncs > 10) {
          ADD_FAILURE() << "the play was still running at Sync " << syncs;
          script.keyDown(SDL_SCANCODE_F10);
        }
        break;
    }
    if (syncs > 2 && syncs < 9) script.keyRepeat(SDL_SCANCODE_RETURN);
  });
  const auto played = meta::Play(*engine, states);
  ASSERT_TRUE(played) << played.error().text;
  EXPECT_EQ(control.NextPlay, "VERSE");
  EXPECT_EQ(syncs, 10);
}

TEST_F(MetaPlay, F10InAWindowEndsTheRun) {
  for (auto opener : {SDL_SCANCODE_I, SDL_SCANCODE_H}) {
    if (!engine) build();
    control.Terminate = false;
    engine->Clean();
    const auto played = playScripted({{opener, SDL_SCANCODE_RETURN}, {SDL_SCANCODE_F10}});
    ASSERT_TRUE(played) << played.error().text;
    EXPECT_TRUE(control.Terminate);
    EXPECT_EQ(control.NextPlay, "");
    EXPECT_EQ(syncs, 2);
  }
}

TEST_F(MetaPlay, AHelpPageThatCannotBeReadFailsThePlayBeforeTheWindowRuns) {
  fs::remove("langs/eng/help2.txt");
  build();
  const auto played = playScripted({{SDL_SCANCODE_H, SDL_SCANCODE_RETURN}});
  ASSERT_FALSE(played);
  EXPECT_EQ(played.error().text, core::low::ReadStrings("langs/eng/help2.txt").error().text);
  EXPECT_EQ(syncs, 1);
}

}  // namespace
