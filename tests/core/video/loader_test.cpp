#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/video/context.hpp"
#include "core/video/frame.hpp"
#include "support/video_seam.hpp"

namespace video = core::video;
namespace fs = std::filesystem;

namespace {

// A folder of pictures written by the test itself.
class LoaderTest : public ::testing::Test {
 protected:
  fs::path root = fs::temp_directory_path() / ("gs_loader_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  video::Context ctx;

  void SetUp() override { fs::create_directories(root); }
  void TearDown() override { fs::remove_all(root); }

  std::string path(const std::string& name) const { return (root / name).string(); }

  // A w x h PNG whose pixels are red r, green x, blue y, alpha 200.
  void writePng(const std::string& name, int w, int h, std::uint8_t r) const {
    fs::create_directories(fs::path(path(name)).parent_path());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        auto* p = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        p[0] = static_cast<std::uint8_t>(y);
        p[1] = static_cast<std::uint8_t>(x);
        p[2] = r;
        p[3] = 200;
      }
    ASSERT_EQ(IMG_SavePNG(surface, path(name).c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
  }

  void writeText(const std::string& name) const { std::ofstream(path(name)) << "not a picture"; }
};

}  // namespace

TEST_F(LoaderTest, OnePictureFileGivesOneFrameInBlueGreenRedAlphaOrder) {
  writePng("still.png", 5, 3, 77);
  auto animg = ctx.LoadAnimage(path("still.png"));
  ASSERT_TRUE(animg) << animg.error().text;
  ASSERT_EQ((*animg)->frames.size(), 1u);
  EXPECT_EQ((*animg)->W0(), 5);
  EXPECT_EQ((*animg)->H0(), 3);
  const video::Rgba pixel = (*animg)->GetPixel0(4, 2);
  EXPECT_EQ(pixel.red, 77);
  EXPECT_EQ(pixel.green, 4);
  EXPECT_EQ(pixel.blue, 2);
  EXPECT_EQ(pixel.alpha, 200);
  EXPECT_EQ((*animg)->frames[0].pixels[(2 * 5 + 4) * 4], 2);  // blue first in memory
  ASSERT_EQ(video::TestSeam::Animages(ctx).size(), 1u);
  EXPECT_EQ(video::TestSeam::Animages(ctx)[0].get(), *animg);
}

// A format without a signature is told by the name's extension.
TEST_F(LoaderTest, TgaPictureIsToldByItsExtension) {
  // Two pixels, uncompressed, 32 bits, rows from the top: blue, green, red, alpha each.
  const unsigned char tga[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0x28,
                               10, 20, 30, 255, 40, 50, 60, 128};
  std::ofstream(path("still.tga"), std::ios::binary).write(reinterpret_cast<const char*>(tga), sizeof tga);
  auto animg = ctx.LoadAnimage(path("still.tga"));
  ASSERT_TRUE(animg) << animg.error().text;
  ASSERT_EQ((*animg)->frames.size(), 1u);
  EXPECT_EQ((*animg)->W0(), 2);
  EXPECT_EQ((*animg)->H0(), 1);
  const video::Rgba second = (*animg)->GetPixel0(1, 0);
  EXPECT_EQ(second.red, 60);
  EXPECT_EQ(second.green, 50);
  EXPECT_EQ(second.blue, 40);
  EXPECT_EQ(second.alpha, 128);
}

TEST_F(LoaderTest, NumberedFramesEndAtTheFirstGap) {
  writePng("walk/0001.png", 4, 4, 1);
  writePng("walk/0002.png", 4, 4, 2);
  writePng("walk/0004.png", 4, 4, 4);
  auto animg = ctx.LoadAnimage(path("walk.png"));
  ASSERT_TRUE(animg) << animg.error().text;
  ASSERT_EQ((*animg)->frames.size(), 2u);
  EXPECT_EQ((*animg)->frames[1].getPixel(0, 0).red, 2);
}

TEST_F(LoaderTest, NumberedFramesEndBeforeOneOfAnotherSize) {
  writePng("grow/0001.png", 4, 4, 1);
  writePng("grow/0002.png", 4, 4, 2);
  writePng("grow/0003.png", 5, 4, 3);
  writePng("grow/0004.png", 4, 4, 4);
  auto animg = ctx.LoadAnimage(path("grow.png"));
  ASSERT_TRUE(animg) << animg.error().text;
  EXPECT_EQ((*animg)->frames.size(), 2u);
}

TEST_F(LoaderTest, FolderIsSplitAtTheLastDotAnywhereInThePath) {
  // "a.b/places/pic" names folder "a" with extension ".b/places/pic".
  writePng("a/0001.b/places/pic", 2, 2, 9);
  auto animg = ctx.LoadAnimage(path("a.b/places/pic"));
  ASSERT_TRUE(animg) << animg.error().text;
  ASSERT_EQ((*animg)->frames.size(), 1u);
  EXPECT_EQ((*animg)->GetPixel0(0, 0).red, 9);
}

TEST_F(LoaderTest, EmptyFolderGivesAPictureWithoutFrames) {
  fs::create_directories(root / "empty");
  auto animg = ctx.LoadAnimage(path("empty.png"));
  ASSERT_TRUE(animg) << animg.error().text;
  EXPECT_TRUE((*animg)->frames.empty());
  EXPECT_EQ(video::TestSeam::Animages(ctx).size(), 1u);
}

TEST_F(LoaderTest, FolderErrorsNameTheFolderAndRegisterNothing) {
  writeText("junk.png");  // exists but is no picture: looked up as folder "junk"
  writeText("plain");     // "plain.png" fails, and "plain" is a file, not a folder
  // A named pipe in the folder's place is refused at once, not waited on.
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  struct Case {
    std::string apath, error;
  };
  const Case cases[] = {
      {path("missing.png"), "Cannot open dir '" + path("missing") + "'!"},
      {path("junk.png"), "Cannot open dir '" + path("junk") + "'!"},
      {path("plain.png"), "Dir '" + path("plain") + "' not found!"},
      {path("pipe.png"), "Dir '" + path("pipe") + "' not found!"},
  };
  for (const Case& c : cases) {
    auto animg = ctx.LoadAnimage(c.apath);
    ASSERT_FALSE(animg) << c.apath;
    EXPECT_EQ(animg.error().text, c.error);
  }
  EXPECT_TRUE(video::TestSeam::Animages(ctx).empty());
}

TEST_F(LoaderTest, PathWithoutDotThatIsNoPictureFails) {
  // The temporary folder's own path may hold a dot; only a dot-free path matters here.
  if (path("nodot").find('.') != std::string::npos) GTEST_SKIP() << "temporary path holds a dot";
  auto animg = ctx.LoadAnimage(path("nodot"));
  ASSERT_FALSE(animg);
  EXPECT_EQ(animg.error().text.rfind("Cannot load picture '" + path("nodot") + "': ", 0), 0u) << animg.error().text;
  EXPECT_TRUE(video::TestSeam::Animages(ctx).empty());
}

// Found by fuzzing: a picture whose header asks for an impossible size is
// refused, as the picture library's failed allocation is an ordinary error.
TEST_F(LoaderTest, PictureAskingForAnImpossibleSizeIsRefused) {
  static constexpr char kBytes[] =
      "\x67\x69\x6d\x70\x20\x78\x63\x66\x20\x00\x00\x00\x00\x00\x00\x0d\x49\x48"
      "\x44\x52\x00\x00\x60\x60\xf8\xcf\x30\x0a\x68\x0e\xfe\x33\x30\x00\x00\x6b"
      "\x0f\x01\xff\xda\x2b\xfe\x3b\x00\x00\x00\x00\x49\x00\x28\x00\x00\x00\x03"
      "\x08\x02\x00\x00\x00\x6e\xf7\xda\xcf\x00\x00\x00\x14\x49\x44\x41\x54\x18"
      "\xd3\x63\x60\x60\xf8\xcf\x30\x0a\x68\x0e\xfe\x33\x30\x00\x00\x6b\x0f\x01"
      "\xff\xda\x2b\xfe\x3b\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
  std::ofstream(path("huge.png"), std::ios::binary).write(kBytes, sizeof kBytes - 1);
  auto frame = video::loadFrame(path("huge.png"));
  ASSERT_FALSE(frame);
  EXPECT_FALSE(frame.error().text.empty());
  EXPECT_FALSE(ctx.LoadAnimage(path("huge.png")));
  EXPECT_TRUE(video::TestSeam::Animages(ctx).empty());
}

// Found by fuzzing: a picture of no columns comes without a pixel block, and
// nothing may be copied from it. (The input found, an XCF file, is refused
// now; a TGA picture of 0 x 1 takes the same path.)
TEST_F(LoaderTest, PictureWithoutColumnsCopiesNoPixels) {
  const unsigned char tga[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 32, 0x28};
  std::ofstream(path("empty.tga"), std::ios::binary).write(reinterpret_cast<const char*>(tga), sizeof tga);
  auto frame = video::loadFrame(path("empty.tga"));
  ASSERT_TRUE(frame) << frame.error().text;
  EXPECT_EQ(frame->width, 0);
  EXPECT_EQ(frame->height, 1);
  EXPECT_EQ(frame->byteSize(), 0u);
}

TEST_F(LoaderTest, CleanDestroysEveryRegisteredPicture) {
  writePng("still.png", 3, 3, 5);
  auto first = ctx.LoadAnimage(path("still.png"));
  auto second = ctx.LoadAnimage(path("still.png"));
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_EQ(video::TestSeam::Animages(ctx).size(), 2u);
  ctx.Clean();
  EXPECT_TRUE(video::TestSeam::Animages(ctx).empty());
}
