/*
 * Checks the video context end to end: Init against SDL's dummy driver, the pacing and presenting
 * done by Sync, FPS counting, and the drawing calls on a frame buffer with no window. The fixture
 * starts SDL video before each test and quits it after, so every test gets a fresh SDL session.
 * open() wraps Init and turns a failure into a test failure plus a null pointer. TestSeam gives
 * the tests read and write access to the context's pixels, SDL objects, show count and last sync
 * tick, so pacing can be set up and checked without a display. A linker wrap of SDL_CreateRenderer
 * records the arguments Init passes.
 */
#include "core/video/context.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include <SDL.h>

#include "canvas.hpp"
#include "support/video_seam.hpp"

namespace video = core::video;

// What Init asked SDL_CreateRenderer for, recorded on the way through (the
// test links with --wrap): the software renderer of SDL's dummy driver reports
// presenting in step with the display whatever it was asked.
struct RendererRequest {
  // Index and flags of the most recent SDL_CreateRenderer call; zero until the first call.
  int index = 0;
  Uint32 flags = 0;
};
// A global, because the wrap is a plain C function with no other place to store into; each Init
// overwrites it.
RendererRequest rendererAsked;

// With --wrap, the linker sends calls to SDL_CreateRenderer to the __wrap_ function and gives the
// library's own function this name.
extern "C" SDL_Renderer* __real_SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags);
// Records the request and then forwards all three arguments unchanged, so Init still gets a
// working renderer.
extern "C" SDL_Renderer* __wrap_SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
  rendererAsked = {index, flags};
  return __real_SDL_CreateRenderer(window, index, flags);
}

namespace {

// SDL's dummy video driver: a window, renderer and texture without a display.
class VideoInitTest : public ::testing::Test {
 protected:
  // A new fixture is made for each test, so changes a test makes to config never reach the next
  // test.
  core::config::Config config;

  void SetUp() override {
    // Overwrite flag 0 keeps an SDL_VIDEODRIVER that is already set in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // A failing ASSERT in SetUp stops the test before its body runs.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    config.AppWindowName = "test";
    config.XRes = 320;
    config.YRes = 200;
    // Framerate 30 gives the 33 ms interval, which is 1000 / 30 rounded down, that the pacing
    // tests trace.
    config.Framerate = 30;
    // NumCPU 3 is checked as passed through unchanged.
    config.NumCPU = 3;
  }
  void TearDown() override { SDL_Quit(); }

  // Returns null after a non-fatal failure, so callers follow it with ASSERT_TRUE before they use
  // the context.
  std::unique_ptr<video::Context> open() {
    auto made = video::Init(config);
    EXPECT_TRUE(made) << made.error().text;
    // Moves the unique_ptr out of the result; on error, made holds no value to move.
    return made ? std::move(*made) : nullptr;
  }
};

using Seam = video::TestSeam;

// A context with only a frame buffer, for the draws that need no window.
video::Context rawContext(std::int64_t w, std::int64_t h, std::uint8_t fill) { return Seam::Headless(w, h, fill); }

}  // namespace

// Init must reject these settings with exact messages, and must do so before it makes any window.
TEST_F(VideoInitTest, RefusesFramerateBelowOneAndSizesBeyondInt) {
  // Zero and a negative rate get the same message, which quotes the value given.
  for (const std::int64_t rate : {0, -5}) {
    config.Framerate = rate;
    auto made = video::Init(config);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().text, "Framerate must be at least 1, not " + std::to_string(rate));
  }
  // The rate is valid again, so only the size can fail in the loop below.
  config.Framerate = 30;
  // One past INT_MAX for the width and one below INT_MIN for the height: settings hold 64-bit
  // values, while SDL takes int sizes.
  for (const auto& [x, y] : {std::pair<std::int64_t, std::int64_t>{std::int64_t{INT_MAX} + 1, 200},
                             {320, std::int64_t{INT_MIN} - 1}}) {
    config.XRes = x;
    config.YRes = y;
    auto made = video::Init(config);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().text,
              "Window size " + std::to_string(x) + "x" + std::to_string(y) + " is out of range");
    // No window with ID 1 exists in this SDL session, which shows that the size is checked before
    // any window is created.
    EXPECT_EQ(SDL_GetWindowFromID(1), nullptr) << "a window was made";
  }
}

TEST_F(VideoInitTest, OpensTheWindowAndMakesABlackBuffer) {
  auto ctx = open();
  ASSERT_TRUE(ctx);
  EXPECT_EQ(ctx->W(), 320);
  EXPECT_EQ(ctx->H(), 200);
  EXPECT_EQ(ctx->NumCPU(), 3);
  // Four bytes per pixel: 320 * 200 * 4 = 256000 bytes.
  EXPECT_EQ(Seam::Pixels(*ctx).size(), 320u * 200 * 4);
  // Every byte is zero, the alpha bytes included.
  EXPECT_EQ(std::count(Seam::Pixels(*ctx).begin(), Seam::Pixels(*ctx).end(), 0), 320 * 200 * 4);
  EXPECT_FALSE(ctx->DrawLocked());
  // FPS stays 0 until Sync has presented at least once.
  EXPECT_EQ(ctx->FPS(), 0.0);
  EXPECT_TRUE(Seam::Window(*ctx) && Seam::Renderer(*ctx) && Seam::Texture(*ctx));
  // Drop releases the window, renderer and texture, but the context object itself stays usable for
  // these queries.
  ctx->Drop();
  EXPECT_FALSE(Seam::Window(*ctx) || Seam::Renderer(*ctx) || Seam::Texture(*ctx));
}

// Runs once without VSync and once with it. Before each Init, the state Init must change is set
// the opposite way.
TEST_F(VideoInitTest, SetsUpTheRendererTextureCursorAndScreenSaver) {
  for (const bool vsync : {false, true}) {
    // What Init must change, set the other way first.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_ShowCursor(SDL_ENABLE);
    SDL_EnableScreenSaver();
    config.VSync = vsync;
    auto ctx = open();
    ASSERT_TRUE(ctx);
    // Index -1 asks SDL for the first renderer that supports the flags.
    EXPECT_EQ(rendererAsked.index, -1);
    // PRESENTVSYNC appears only when VSync is set, and no other flag is ever requested.
    EXPECT_EQ(rendererAsked.flags, vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
    SDL_Renderer* renderer = Seam::Renderer(*ctx);
    int logicalW = 0, logicalH = 0;
    // The logical size equals the buffer size, so SDL scales the buffer to the window.
    SDL_RenderGetLogicalSize(renderer, &logicalW, &logicalH);
    EXPECT_EQ(logicalW, 320);
    EXPECT_EQ(logicalH, 200);
    // The texture takes its filtering from the hint as it is made.
    SDL_Texture* texture = Seam::Texture(*ctx).get();
    SDL_ScaleMode scale{};
    ASSERT_EQ(SDL_GetTextureScaleMode(texture, &scale), 0) << SDL_GetError();
    // Linear, even though the hint was set to nearest just before Init, so Init must set the hint
    // before it makes the texture.
    EXPECT_EQ(scale, SDL_ScaleModeLinear);
    Uint32 format = 0;
    int access = 0, w = 0, h = 0;
    ASSERT_EQ(SDL_QueryTexture(texture, &format, &access, &w, &h), 0) << SDL_GetError();
    // ARGB8888 is a packed 32-bit format, so on a little-endian machine its bytes run blue, green,
    // red, alpha, the order the draw tests write.
    EXPECT_EQ(format, static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
    EXPECT_EQ(access, SDL_TEXTUREACCESS_STREAMING);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    // SDL_QUERY reads the cursor state without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    ctx->Drop();
  }
}

// A width of 0 alone is enough for both dimensions to come from the desktop mode: the height of
// 600 is replaced as well.
TEST_F(VideoInitTest, SizeZeroIsTakenFromTheDisplayAndWrittenBack) {
  SDL_DisplayMode desktop{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  config.XRes = 0;
  config.YRes = 600;
  auto ctx = open();
  ASSERT_TRUE(ctx);
  EXPECT_EQ(ctx->W(), desktop.w);
  EXPECT_EQ(ctx->H(), desktop.h);
  // The size Init used is written back into the settings it was given.
  EXPECT_EQ(config.XRes, desktop.w);
  EXPECT_EQ(config.YRes, desktop.h);
}

TEST_F(VideoInitTest, WindowModeFollowsFullScrAndFullScrDesk) {
  SDL_DisplayMode desktop{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  struct Case {
    bool fullScr, fullScrDesk;
    std::int64_t xres, yres;
    Uint32 fullscreenFlags;  // the window's flags masked by SDL_WINDOW_FULLSCREEN_DESKTOP
    int w, h;
  };
  const Case cases[] = {
      // Desktop full screen ignores the settings' size; the real one is written back.
      {true, true, 320, 200, SDL_WINDOW_FULLSCREEN_DESKTOP, desktop.w, desktop.h},
      // Exclusive full screen with size 0 takes display 0's first mode.
      {true, false, 0, 0, SDL_WINDOW_FULLSCREEN, desktop.w, desktop.h},
      // Without FullScr, FullScrDesk does not matter: an ordinary window.
      {false, true, 320, 200, 0, 320, 200},
  };
  for (const Case& c : cases) {
    config.FullScr = c.fullScr;
    config.FullScrDesk = c.fullScrDesk;
    config.XRes = c.xres;
    config.YRes = c.yres;
    auto ctx = open();
    ASSERT_TRUE(ctx);
    const std::string label = std::string("FullScr ") + (c.fullScr ? "set" : "clear") + ", FullScrDesk " +
                              (c.fullScrDesk ? "set" : "clear");
    // Because SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, this mask
    // yields 0, FULLSCREEN or FULLSCREEN_DESKTOP, which tells the three modes apart.
    EXPECT_EQ(SDL_GetWindowFlags(Seam::Window(*ctx)) & SDL_WINDOW_FULLSCREEN_DESKTOP, c.fullscreenFlags) << label;
    EXPECT_EQ(ctx->W(), c.w) << label;
    EXPECT_EQ(ctx->H(), c.h) << label;
    EXPECT_EQ(config.XRes, c.w) << label;
    EXPECT_EQ(config.YRes, c.h) << label;
    // The buffer is sized from the window's real size, not from the size the settings asked for.
    EXPECT_EQ(Seam::Pixels(*ctx).size(), static_cast<std::size_t>(c.w * c.h * 4)) << label;
    ctx->Drop();
  }
}

// Traces the pacing with an interval of 33 ms, starting from a last sync tick of 0.
TEST_F(VideoInitTest, PresentsOncePerIntervalWithoutMakingUpLatePasses) {
  auto ctx = open();
  ASSERT_TRUE(ctx);
  // Framerate 30: one frame per 1000 / 30 = 33 ms at most.
  struct Pass {
    std::int64_t ticks;
    bool presents;
  };
  const Pass passes[] = {{0, false}, {32, false}, {33, true}, {50, false}, {65, false},
                         {70, true},  // late: the next is due at 103, not 99
                         {102, false}, {103, true}};
  std::int64_t shows = 0;
  for (const Pass& pass : passes) {
    // The draw is locked before every pass, so the check below shows whether that pass's Sync
    // released the lock.
    ctx->LockDraw();
    // Each presenting pass sets the last sync tick to its own tick. At 70, which is 37 ms after
    // 33, the next present falls due at 70 + 33 = 103.
    ctx->Sync(pass.ticks);
    shows += pass.presents;
    EXPECT_EQ(Seam::NumShows(*ctx), shows) << "ticks " << pass.ticks;
    // Sync releases the lock only on a pass that presents. Otherwise the lock stays on.
    EXPECT_EQ(ctx->DrawLocked(), !pass.presents) << "ticks " << pass.ticks;
  }
  // The last sync tick is the tick of the last pass that presented.
  EXPECT_EQ(Seam::LastSyncTick(*ctx), 103);
}

// 1000 / 1001 rounds down to an interval of 0, so even repeated ticks present.
TEST_F(VideoInitTest, AboveOneThousandFramesEveryPassPresents) {
  config.Framerate = 1001;
  auto ctx = open();
  ASSERT_TRUE(ctx);
  for (std::int64_t t : {0, 0, 1, 1}) ctx->Sync(t);
  EXPECT_EQ(Seam::NumShows(*ctx), 4);
}

// An animation moves only when Sync takes a frame step, not merely because time has passed.
TEST_F(VideoInitTest, AnimationsMoveOnlyAtAFrameStep) {
  auto ctx = open();
  ASSERT_TRUE(ctx);
  auto animg = std::make_unique<video::Animage>();
  for (int i = 0; i < 3; ++i) animg->frames.push_back(video::MakeFrame(1, 1));
  animg->Run(1.0, 0, -1);  // frame 1 at 500 ms
  video::Animage* held = animg.get();
  // The context now owns the animation; held keeps a raw pointer so the test can still read it.
  Seam::Animages(*ctx).push_back(std::move(animg));
  Seam::LastSyncTick(*ctx) = 480;
  // 512 - 480 = 32, which is below the 33 ms interval, so there is no frame step and the animation
  // stays on frame 0.
  ctx->Sync(512);  // one millisecond short of the due time
  EXPECT_EQ(held->curr, 0);
  // 513 is 480 + 33, the first due tick, so the animation advances to frame 1.
  ctx->Sync(513);
  EXPECT_EQ(held->curr, 1);
}

TEST_F(VideoInitTest, FpsCountsEveryPresentationSinceStart) {
  auto ctx = open();
  ASSERT_TRUE(ctx);
  // ForceShow presents and counts the show, but leaves the FPS and the last sync tick alone.
  ctx->ForceShow();
  EXPECT_EQ(Seam::NumShows(*ctx), 1);
  EXPECT_EQ(ctx->FPS(), 0.0) << "ForceShow does not update fps";
  EXPECT_EQ(Seam::LastSyncTick(*ctx), 0);
  // After this Sync presents, 300 shows have been counted since tick 0, and the test expects
  // exactly 30.0 at 9999 ms.
  Seam::NumShows(*ctx) = 299;
  ctx->Sync(9999);
  EXPECT_EQ(ctx->FPS(), 30.0);
}

TEST_F(VideoInitTest, FailedPresentationStillUnlocksAndKeepsPacing) {
  auto ctx = open();
  ASSERT_TRUE(ctx);
  // With no texture, the upload fails, and Show reports the failure.
  Seam::Texture(*ctx).reset();  // the upload now fails
  EXPECT_FALSE(Seam::Show(*ctx));
  ctx->LockDraw();
  // Even though presenting fails, Sync releases the lock and moves the last sync tick to 40, while
  // the show count and FPS stay 0.
  ctx->Sync(40);
  EXPECT_FALSE(ctx->DrawLocked());
  EXPECT_EQ(Seam::NumShows(*ctx), 0);
  EXPECT_EQ(Seam::LastSyncTick(*ctx), 40);
  EXPECT_EQ(ctx->FPS(), 0.0);
  // Puts back a texture with the same format, access and size that Init creates.
  Seam::Texture(*ctx).reset(
      SDL_CreateTexture(Seam::Renderer(*ctx), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200));
  // 73 is 40 + 33, so pacing went on from the failed pass and this one presents.
  ctx->Sync(73);
  EXPECT_EQ(Seam::NumShows(*ctx), 1);
}

// ForceClear and ForceShow both work while the draw is locked, and neither releases the lock.
TEST_F(VideoInitTest, ForceShowLeavesTheLockAlone) {
  auto ctx = open();
  ASSERT_TRUE(ctx);
  ctx->LockDraw();
  ctx->ForceClear();
  ctx->ForceShow();
  EXPECT_TRUE(ctx->DrawLocked());
  EXPECT_EQ(Seam::NumShows(*ctx), 1);
}

TEST(VideoClear, OnlyForceClearWorksWhileLocked) {
  // 3 * 2 pixels * 4 bytes = 24 bytes, all 90.
  video::Context ctx = rawContext(3, 2, 90);
  ctx.LockDraw();
  // Ignored while locked: all 24 bytes are still 90.
  ctx.Clear();
  EXPECT_EQ(std::count(Seam::Pixels(ctx).begin(), Seam::Pixels(ctx).end(), 90), 24);
  ctx.ForceClear();
  EXPECT_EQ(std::count(Seam::Pixels(ctx).begin(), Seam::Pixels(ctx).end(), 0), 24);
  // Refills the buffer so that the next Clear has something to erase.
  Seam::Pixels(ctx).assign(24, 90);
  Seam::UnlockDraw(ctx);
  ctx.Clear();
  EXPECT_EQ(std::count(Seam::Pixels(ctx).begin(), Seam::Pixels(ctx).end(), 0), 24);
}

TEST(VideoDraw, NothingWhileLocked) {
  video::Context ctx = rawContext(8, 8, 255);
  video::Animage animg;
  animg.frames.push_back(video::MakeFrame(8, 8));
  // Sets the alpha byte of the first pixel to opaque, so the frame would leave a mark if it were
  // drawn.
  animg.frames[0].pixels[3] = 255;
  ctx.LockDraw();
  // On an 8x8 buffer, -4 is the left and top edge, so each shape would reach pixels on the screen.
  ctx.DrawRect(-4, -4, 8, 8, 0, 0, 0, 128, true);
  ctx.DrawRect(-4, -4, 8, 8, 0, 0, 0, 128, false);
  ctx.DrawCircle(0, 0, 2, 0, 0, 0, 128);
  ctx.DrawAnimage(&animg, 0, 0, true, true);
  EXPECT_EQ(std::count(Seam::Pixels(ctx).begin(), Seam::Pixels(ctx).end(), 255), 8 * 8 * 4);
  Seam::UnlockDraw(ctx);
  // A null animation draws nothing, and drawing it does not crash.
  ctx.DrawAnimage(nullptr, 0, 0, false, false);
  EXPECT_EQ(std::count(Seam::Pixels(ctx).begin(), Seam::Pixels(ctx).end(), 255), 8 * 8 * 4);
}

TEST(VideoDraw, PositionsAreRelativeToTheScreenCentre) {
  // Width 5: x = 0 is column 2; height 4: y = 0 is row 2.
  video::Context ctx = rawContext(5, 4, 255);
  // Half of 5 rounds down to 2 and half of 4 is 2, so (0, 0) lands on column 2, row 2.
  ctx.DrawRect(0, 0, 1, 1, 0, 0, 0, 128, true);
  Canvas view(5, 4);
  view.bytes = Seam::Pixels(ctx);
  const std::map<std::pair<std::int64_t, std::int64_t>, int> one{{{2, 2}, 1}};
  EXPECT_EQ(view.blendCounts(), one);

  video::Context circle = rawContext(9, 9, 255);
  // Each blend with black at alpha 128 halves the old value: 255 becomes 127, then 63, then 31,
  // then 15.
  circle.DrawCircle(-2, -2, 0, 0, 0, 0, 128);  // centre at (2, 2): blended four times
  EXPECT_EQ(Seam::Pixels(circle)[(2 * 9 + 2) * 4], 15);

  video::Context picture = rawContext(5, 4, 0);
  video::Animage animg;
  animg.frames.push_back(video::MakeFrame(1, 1));
  animg.frames[0].pixels[2] = 255;
  animg.frames[0].pixels[3] = 255;
  // The centre of 5x4 is (2, 2), so (1, -1) lands on column 3, row 1. Red 255 at alpha 255 over 0
  // gives 255 * 255 >> 8 = 254.
  picture.DrawAnimage(&animg, 1, -1, false, false);
  EXPECT_EQ(Seam::Pixels(picture)[(1 * 5 + 3) * 4 + 2], 254);
}

TEST(VideoDraw, OutlineBlendsEveryBorderPixelOnce) {
  struct Case {
    std::int64_t w, h;
  };
  for (const Case c : {Case{2, 2}, Case{4, 3}, Case{7, 5}}) {
    video::Context ctx = rawContext(10, 10, 255);
    // The centre of a 10x10 buffer is 5, and 5 - 4 = 1.
    ctx.DrawRect(-4, -4, c.w, c.h, 0, 0, 0, 128, false);  // top-left at (1, 1)
    Canvas view(10, 10);
    view.bytes = Seam::Pixels(ctx);
    std::map<std::pair<std::int64_t, std::int64_t>, int> expected;
    for (std::int64_t y = 1; y <= c.h; ++y)
      for (std::int64_t x = 1; x <= c.w; ++x)
        if (x == 1 || y == 1 || x == c.w || y == c.h) expected[{x, y}] = 1;
    EXPECT_EQ(view.blendCounts(), expected) << c.w << "x" << c.h;
    // Every pixel on the border is counted once: for 7x5 that is 2 * 12 - 4 = 20.
    EXPECT_EQ(expected.size(), static_cast<std::size_t>(2 * (c.w + c.h) - 4));
  }
}

TEST(VideoDraw, OutlineBelowTwoPixelsFollowsTheSameFourLines) {
  using Counts = std::map<std::pair<std::int64_t, std::int64_t>, int>;
  struct Case {
    std::int64_t w, h;
    Counts expected;  // top-left at (4, 4)
  };
  const Case cases[] = {
      // A cross of five whose middle every line blends.
      {1, 1, {{{4, 4}, 4}, {{3, 4}, 1}, {{5, 4}, 1}, {{4, 3}, 1}, {{4, 5}, 1}}},
      {3, 1, {{{4, 4}, 2}, {{5, 4}, 2}, {{6, 4}, 2}, {{6, 3}, 1}, {{4, 5}, 1}}},
      // No width or height: the lines run backwards out of the rectangle.
      {0, 3, {{{4, 4}, 1}, {{3, 4}, 2}, {{2, 4}, 1}, {{3, 5}, 1}, {{3, 6}, 1}, {{4, 6}, 2}, {{5, 6}, 1}, {{4, 5}, 1}}},
      {2, 0, {{{4, 4}, 2}, {{5, 4}, 1}, {{5, 3}, 2}, {{5, 2}, 1}, {{4, 3}, 1}, {{4, 5}, 1}}},
  };
  for (const Case& c : cases) {
    video::Context ctx = rawContext(10, 10, 255);
    // 5 - 1 = 4, so the top-left corner is at (4, 4).
    ctx.DrawRect(-1, -1, c.w, c.h, 0, 0, 0, 128, false);
    Canvas view(10, 10);
    view.bytes = Seam::Pixels(ctx);
    EXPECT_EQ(view.blendCounts(), c.expected) << c.w << "x" << c.h;
  }
}

TEST(VideoDraw, FilledRectOfNoSizeDrawsNothing) {
  for (const auto& [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 4}, {4, -1}}) {
    video::Context ctx = rawContext(10, 10, 255);
    ctx.DrawRect(0, 0, w, h, 0, 0, 0, 128, true);
    // 10 * 10 * 4 = 400 bytes, all still 255.
    EXPECT_EQ(std::count(Seam::Pixels(ctx).begin(), Seam::Pixels(ctx).end(), 255), 400) << w << "x" << h;
  }
}

namespace {

// A context with a frame buffer and two drawing workers, no window.
video::Context scaledContext(std::int64_t w, std::int64_t h, std::uint8_t fill) {
  return Seam::Headless(w, h, fill, 2);
}

// Frame i of a 2 x 2 animage is blue 40 * (i + 1), green 7, red 9, alpha 0.
void addScaledFrames(video::Animage& animg, int n) {
  for (int i = 0; i < n; ++i) {
    video::Frame frame = video::MakeFrame(2, 2);
    for (int p = 0; p < 4; ++p) {
      // Blue is 40, 80 and 120 for frames 0, 1 and 2. The alpha byte is left as MakeFrame made it.
      frame.pixels[p * 4] = static_cast<std::uint8_t>(40 * (i + 1));
      frame.pixels[p * 4 + 1] = 7;
      frame.pixels[p * 4 + 2] = 9;
    }
    animg.frames.push_back(std::move(frame));
  }
}

}  // namespace

TEST(VideoDrawScaled, CopiesAtItsOwnSizeFromTheScreenCentre) {
  video::Context ctx = scaledContext(6, 4, 200);
  video::Animage animg;
  addScaledFrames(animg, 2);
  animg.curr = 1;
  // The centre of 6x4 is (3, 2), so (-3, -2) puts the top-left corner at (0, 0).
  ctx.DrawAnimageScaled(&animg, -3, -2, 2, 2, 256, false);  // top-left at (0, 0)
  // Blue 80 is copied as it is, even though the frame's alpha is 0, and the buffer's alpha byte
  // keeps its 200.
  EXPECT_EQ(Seam::Pixels(ctx)[0], 80);
  EXPECT_EQ(Seam::Pixels(ctx)[1], 7);
  EXPECT_EQ(Seam::Pixels(ctx)[2], 9);
  EXPECT_EQ(Seam::Pixels(ctx)[3], 200) << "alpha byte written";
  EXPECT_EQ(Seam::Pixels(ctx)[(1 * 6 + 1) * 4], 80);
  // Pixel (2, 1) lies just past the 2x2 rectangle and keeps its fill.
  EXPECT_EQ(Seam::Pixels(ctx)[(1 * 6 + 2) * 4], 200) << "drew outside its rectangle";
}

TEST(VideoDrawScaled, MixesTheCurrentFrameWithTheNextOne) {
  video::Context ctx = scaledContext(4, 4, 0);
  video::Animage animg;
  addScaledFrames(animg, 3);
  animg.curr = 2;
  // 120 * 0.75 + 40 * 0.25 = 90 + 10 = 100. The frame after the last one is frame 0.
  animg.fract = 0.25;  // frame 2 (blue 120) a quarter of the way to frame 0 (blue 40): 100
  // A 2x2 frame stretched over the whole 4x4 buffer; the corner pixels are checked.
  ctx.DrawAnimageScaled(&animg, -2, -2, 4, 4, 256, true);
  EXPECT_EQ(Seam::Pixels(ctx)[0], 100);
  EXPECT_EQ(Seam::Pixels(ctx)[(3 * 4 + 3) * 4], 100);
}

TEST(VideoDrawScaled, NothingWhenLockedEmptyOrWithoutSize) {
  video::Context ctx = scaledContext(4, 4, 33);
  video::Animage animg;
  addScaledFrames(animg, 1);
  video::Animage empty;
  ctx.DrawAnimageScaled(&animg, -2, -2, 0, 4, 256, false);
  ctx.DrawAnimageScaled(&animg, -2, -2, 4, 0, 256, false);
  ctx.DrawAnimageScaled(nullptr, -2, -2, 4, 4, 256, false);
  ctx.DrawAnimageScaled(&empty, -2, -2, 4, 4, 256, true);
  ctx.LockDraw();
  ctx.DrawAnimageScaled(&animg, -2, -2, 4, 4, 256, true);
  // Zero width, zero height, a null animation, an empty animation and a locked draw each left all
  // 64 bytes at 33.
  EXPECT_EQ(std::count(Seam::Pixels(ctx).begin(), Seam::Pixels(ctx).end(), 33), 4 * 4 * 4);
}
