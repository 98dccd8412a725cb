#include "core/video/clip_decoder.hpp"

#include <gtest/gtest.h>

#include <chrono>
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
  // A container that states 5 frames at 25/s passes 5 times per second; one
  // without a count passes at the frame rate itself.
  for (const Case& c : {Case{"count.mp4", 5, 5.0}, Case{"nocount.mkv", 5, 25.0}, Case{"solid.avi", 5, 5.0}}) {
    SCOPED_TRACE(c.name);
    const Clip decoded = decodeOk(c.name);
    EXPECT_EQ(decoded.width, 64);
    EXPECT_EQ(decoded.height, 36);
    EXPECT_EQ(decoded.frameCount, c.frames);
    EXPECT_DOUBLE_EQ(decoded.rate, c.rate);
    ASSERT_GE(decoded.pixels.size(), decoded.frameBytes() * c.frames);
  }
}

TEST(ClipRate, AverageRateOverContainerCount) {
  struct Case {
    int num, den;
    std::int64_t frames;
    double rate;
  };
  for (const Case& c : {Case{25, 1, 250, 0.1}, Case{25, 1, 0, 25.0}, Case{25, 0, 5, 0.0}, Case{0, 0, 0, 0.0},
                        Case{30000, 1001, 0, 30000.0 / 1001}, Case{25, 1, -3, 0.0}}) {
    EXPECT_DOUBLE_EQ(ClipRate(c.num, c.den, c.frames), c.rate) << c.num << "/" << c.den << " n=" << c.frames;
  }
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

TEST(DecodeClip, BytesDoNotDependOnConversionThreads) {
  DecodeOptions one;
  one.convertThreads = 1;
  DecodeOptions many;
  many.convertThreads = 4;
  const Clip a = decodeOk("long.mp4", one);
  const Clip b = decodeOk("long.mp4", many);
  ASSERT_EQ(a.frameCount, 80);
  ASSERT_EQ(b.frameCount, 80);
  EXPECT_EQ(std::memcmp(a.frame(0), b.frame(0), a.frameBytes() * 80), 0);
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

}  // namespace
}  // namespace core::video
