#include "core/video/clip_decoder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <cstring>
#include <thread>

#include "clip_fixtures.hpp"

namespace core::video {
namespace {

std::string clip(const std::string& name) { return ClipFixtures::Get().path(name); }

Clip decodeOk(const std::string& name, DecodeOptions options = {}) {
  auto decoded = DecodeClip(clip(name), {}, options);
  EXPECT_TRUE(decoded.has_value()) << decoded.error().text;
  return decoded ? std::move(*decoded) : Clip{};
}

TEST(DecodeClip, FramesSizeAndRateFromTheContainer) {
  struct Case {
    const char* name;
    std::int64_t frames;
    double rate;
  };
  // 5 frames at 25/s pass 5 times per second, whether the container states
  // the count or the decoded frames are counted.
  for (const Case& c : {Case{"count.mp4", 5, 5.0}, Case{"nocount.mkv", 5, 5.0}, Case{"solid.avi", 5, 5.0}}) {
    SCOPED_TRACE(c.name);
    const Clip decoded = decodeOk(c.name);
    EXPECT_EQ(decoded.width, 64);
    EXPECT_EQ(decoded.height, 36);
    EXPECT_EQ(decoded.frameCount, c.frames);
    EXPECT_DOUBLE_EQ(decoded.rate, c.rate);
    ASSERT_GE(decoded.pixels.size(), decoded.frameBytes() * c.frames);
  }
}

// MP4 states a frame count, Matroska none, and Ogg neither a count nor an
// average frame rate (only the stream's base rate).
TEST(DecodeClip, SameClipHasOneRateInEveryContainer) {
  for (const char* name : {"ten.mp4", "ten.mkv", "ten.ogv"}) {
    SCOPED_TRACE(name);
    const Clip decoded = decodeOk(name);
    EXPECT_EQ(decoded.frameCount, 10);
    EXPECT_DOUBLE_EQ(decoded.rate, 2.5);
  }
}

TEST(ClipRate, FrameRateOverContainerCountElseDecodedFrames) {
  struct Case {
    FrameRate fps;
    std::int64_t container, decoded;
    double rate;
  };
  const Case cases[] = {
      {{25, 1}, 250, 250, 0.1},
      {{25, 1}, 5, 3, 5.0},  // a stated count is taken as it stands
      {{25, 1}, 0, 10, 2.5},
      {{25, 1}, -3, 10, 2.5},
      {{30000, 1001}, 0, 1, 30000.0 / 1001},
      {{25, 1}, 0, 0, 0.0},  // no frames at all
      {{25, 0}, 5, 5, 0.0},
      {{0, 0}, 5, 5, 0.0},
      {{-25, 1}, 5, 5, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ClipRate(c.fps, c.container, c.decoded), c.rate)
        << c.fps.num << "/" << c.fps.den << " container " << c.container << " decoded " << c.decoded;
  }
}

// A count far beyond the clip (and beyond memory) only sizes the first block.
TEST(DecodeClip, BogusContainerCountDoesNotFailAShortClip) {
  const Clip decoded = decodeOk("bogus_count.avi");
  EXPECT_EQ(decoded.frameCount, 5);
  EXPECT_EQ(decoded.width, 64);
}

TEST(DecodeClip, SolidClipIsBlueGreenRedAlphaInEveryPixel) {
  // Raw BGRA keeps the colour exact; H.264 keeps it close.
  const Clip exact = decodeOk("solid.avi");
  const Clip coded = decodeOk("solid.mp4");
  ASSERT_EQ(exact.frameCount, 5);
  ASSERT_EQ(coded.frameCount, 5);
  for (std::int64_t f = 0; f < 5; ++f) {
    for (std::size_t at = 0; at < exact.frameBytes(); at += 4) {
      const std::uint8_t* px = exact.frame(f) + at;
      ASSERT_EQ(px[0], 0xc0);
      ASSERT_EQ(px[1], 0x80);
      ASSERT_EQ(px[2], 0x30);
      ASSERT_EQ(px[3], 0xff);
    }
  }
  const std::uint8_t* first = coded.frame(0);
  EXPECT_NEAR(first[0], 0xc0, 4);
  EXPECT_NEAR(first[1], 0x80, 4);
  EXPECT_NEAR(first[2], 0x30, 4);
  EXPECT_EQ(first[3], 0xff);
}

TEST(DecodeClip, BytesDoNotDependOnThreads) {
  DecodeOptions one;
  one.convertThreads = 1;
  one.decoderThreads = 1;
  DecodeOptions many;
  many.convertThreads = 4;
  const Clip a = decodeOk("long.mp4", one);
  const Clip b = decodeOk("long.mp4", many);
  ASSERT_EQ(a.frameCount, 80);
  ASSERT_EQ(b.frameCount, 80);
  EXPECT_EQ(std::memcmp(a.frame(0), b.frame(0), a.frameBytes() * 80), 0);
}

// The bounds for clips of unknown origin: the first pictures are kept as a
// whole decode gives them, and a picture size past the bound fails.
TEST(DecodeClip, BoundsKeepTheFirstFramesAndRefuseLargerPictures) {
  const Clip whole = decodeOk("long.mp4");
  DecodeOptions bounded;
  bounded.maxFrames = 8;
  bounded.maxPicturePixels = 64 * 36;
  const Clip first = decodeOk("long.mp4", bounded);
  ASSERT_EQ(first.frameCount, 8);
  EXPECT_EQ(std::memcmp(first.frame(0), whole.frame(0), first.frameBytes() * 8), 0);
  EXPECT_DOUBLE_EQ(first.rate, whole.rate);  // the container's count still sets the rate

  bounded.maxPicturePixels = 64 * 36 - 1;
  auto refused = DecodeClip(clip("long.mp4"), {}, bounded);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().text, "Pictures of '" + clip("long.mp4") + "' are too large: 64 x 36");
}

TEST(DecodeClip, StreamWithoutCountOrDurationGrowsTheBlock) {
  // The bare stream states neither, so the block starts smaller than the clip.
  const Clip bare = decodeOk("bare.h264");
  const Clip boxed = decodeOk("long.mp4");
  ASSERT_EQ(bare.frameCount, 80);
  EXPECT_EQ(std::memcmp(bare.frame(0), boxed.frame(0), bare.frameBytes() * 80), 0);
}

TEST(DecodeClip, FailuresNameTheirCause) {
  struct Case {
    std::string name;
    std::string error;  // whole text, or its start when `prefixOnly`
    bool prefixOnly;
  };
  const Case cases[] = {
      {"audio.wav", "No video stream found in '" + clip("audio.wav") + "'!", false},
      {"missing.mp4", "Error creating context: No such file or directory", false},
      {"truncated.mp4", "Error creating context: ", true},
      {"resized.ts", "Frame size or pixel format changed in '" + clip("resized.ts") + "'!", false},
      // Clips are plain files: a list naming a network address is refused.
      {"remote.ffconcat", "Error creating context: ", true},
      {"folder.mp4", "Error creating context: '" + clip("folder.mp4") + "' is not a regular file", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto decoded = DecodeClip(clip(c.name), {});
    ASSERT_FALSE(decoded.has_value());
    if (c.prefixOnly)
      EXPECT_TRUE(decoded.error().text.starts_with(c.error)) << decoded.error().text;
    else
      EXPECT_EQ(decoded.error().text, c.error);
  }
  // A path that names another protocol is refused, although that protocol
  // would lead to a readable clip.
  auto viaProtocol = DecodeClip("concat:" + clip("count.mp4"), {});
  ASSERT_FALSE(viaProtocol.has_value());
  EXPECT_TRUE(viaProtocol.error().text.starts_with("Error creating context: ")) << viaProtocol.error().text;
}

TEST(DecodeClip, StopRequestEndsTheDecode) {
  const std::string path = clip("cancel.mp4");
  const std::string cancelled = "Decoding of '" + path + "' cancelled";
  std::stop_source before;
  before.request_stop();
  auto early = DecodeClip(path, before.get_token());
  ASSERT_FALSE(early.has_value());
  EXPECT_EQ(early.error().text, cancelled);

  // Stopped from another thread while decoding: it ends soon, not at the end of the clip.
  std::stop_source during;
  std::jthread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    during.request_stop();
  });
  auto late = DecodeClip(path, during.get_token());
  stopper.join();
  if (!late) EXPECT_EQ(late.error().text, cancelled);
  else EXPECT_EQ(late->frameCount, 400);  // a very fast machine may finish first
}

// Opening a pipe would wait for a writer, with no way to stop it.
TEST(DecodeClip, NamedPipeFailsAtOnce) {
  const std::string path = clip("pipe.mp4");
  auto decoding = std::async(std::launch::async, [&] { return DecodeClip(path, {}); });
  if (decoding.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
    while (decoding.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
      ClipFixtures::releasePipe(path);
    FAIL() << "the decode waited on the pipe";
  }
  const auto decoded = decoding.get();
  ASSERT_FALSE(decoded.has_value());
  EXPECT_EQ(decoded.error().text, "Error creating context: '" + path + "' is not a regular file");
}

}  // namespace
}  // namespace core::video
