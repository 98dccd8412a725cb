#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/config/config.hpp"
#include "core/low/error.hpp"
#include "core/low/loaders.hpp"
#include "core/low/oneshot.hpp"
#include "core/low/threads.hpp"
#include "core/video/animage.hpp"
#include "core/video/animage_pair.hpp"
#include "core/video/cinema_loader.hpp"
#include "core/video/text.hpp"
#include "core/video/worker_pool.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace core::video {

struct WindowDeleter {
  void operator()(SDL_Window* window) const;
};
struct RendererDeleter {
  void operator()(SDL_Renderer* renderer) const;
};
struct TextureDeleter {
  void operator()(SDL_Texture* texture) const;
};
struct FontDeleter {
  void operator()(TTF_Font* font) const;
};

struct TestSeam;
class Context;

// Opens the window described by the settings, makes the frame buffer and
// starts the part's threads through `spawn`; writes the window's real size
// into config.XRes and config.YRes. Errors: a Framerate below 1 or a size that
// does not fit a C int, refused before anything is made; the failing SDL
// call's own text; "Cannot start the cinema disposer: " or "Cannot start the
// drawing workers: " + the system's reason. Nothing made before a failure is
// kept, and the threads started are joined. SDL's video subsystem must be
// initialised.
low::Result<std::unique_ptr<Context>> Init(config::Config& config, const low::Spawn& spawn = low::StartThread);

// The video part: one window shown through a streaming texture, and the frame
// buffer every draw writes into (width x height pixels of blue, green, red,
// alpha, rows packed). Coordinates of the public draws are relative to the
// screen centre, y downward. Main thread only. A default-made part has no
// window, buffer or drawing workers: it serves only to load pictures.
class Context {
 private:
  // Builds the part.
  friend low::Result<std::unique_ptr<Context>> Init(config::Config& config, const low::Spawn& spawn);
  // The one way in for tests and benchmarks (tests/support/video_seam.hpp).
  friend struct TestSeam;

  bool drawlock = false;
  std::int64_t numcpu = 0;
  // The scaled draws' workers, numcpu of them, started once by Init.
  std::unique_ptr<WorkerPool> pool;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::unique_ptr<SDL_Window, WindowDeleter> window;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
  std::unique_ptr<SDL_Texture, TextureDeleter> screen;
  std::vector<std::uint8_t> pixels;
  std::int64_t framerate = 0;
  std::int64_t lastsynctick = 0;
  std::vector<std::unique_ptr<Animage>> animages;
  // The front and back cinema slots, shared with the background loader.
  std::unique_ptr<AnimagePair> cinemasPair = std::make_unique<AnimagePair>();
  // Frees released cinemas off the main thread (none in a part made without
  // Init); used by the loaders, so it goes after them.
  std::unique_ptr<low::TaskThread> cinemaDisposer;
  // The cinema loader threads; they end before the pair and the disposer go.
  std::unique_ptr<low::Loaders> cinemaLoaders = std::make_unique<low::Loaders>();
  // The open fonts in load order; a Font is an index into it.
  std::vector<std::unique_ptr<TTF_Font, FontDeleter>> fonts;
  std::int64_t numshows = 0;
  double fps = 0;

 public:
  // Presents a frame once `ticks` has reached the last frame step plus
  // 1000 / framerate ms: steps the animations, presents (a failure is
  // ignored), unlocks drawing. Late passes are not made up.
  void Sync(std::int64_t ticks);
  // Clears the buffer to black unless drawing is locked.
  void Clear();
  // Clears the buffer to black, locked or not.
  void ForceClear();
  // Presents the buffer now; pacing, lock and fps are not touched, a failure is ignored.
  void ForceShow();
  void LockDraw() { drawlock = true; }
  // The frame buffer as drawn so far: W() x H() pixels of blue, green, red, alpha.
  std::span<const std::uint8_t> Pixels() const { return pixels; }
  // Whether draws are ignored until the next presented frame.
  bool DrawLocked() const { return drawlock; }
  std::int64_t W() const { return width; }
  std::int64_t H() const { return height; }
  std::int64_t NumCPU() const { return numcpu; }
  double FPS() const { return fps; }
  // Destroys the registered pictures and empties the cinema slots; the window,
  // buffer, fonts, lock and pacing stay.
  void Clean();
  // Closes the fonts and the font and picture libraries, then destroys the
  // texture, renderer and window.
  void Drop();

  // Loads a picture file, or else the folder of numbered frames named by the
  // path up to its last "." ("0001" + extension, "0002" + extension, ... until
  // the first that fails to load or differs in size from the first). The
  // picture is registered and lives until Clean. Errors: "Cannot open dir '"
  // + folder + "'!", "Cannot get stats of dir '" + folder + "'!", "Dir '" +
  // folder + "' not found!"; for a path without "." that is no picture,
  // "Cannot load picture '" + apath + "': " + the picture library's text.
  low::Result<Animage*> LoadAnimage(const std::string& apath);
  // Draws the current frame of `animg` at (x, y) from the screen centre; nothing
  // while drawing is locked or without a picture.
  void DrawAnimage(const Animage* animg, std::int64_t x, std::int64_t y, bool smooth, bool center);
  // A filled rectangle or, without `fill`, its outline, top-left at (x, y) from
  // the screen centre; nothing while drawing is locked.
  void DrawRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::uint8_t red, std::uint8_t green,
                std::uint8_t blue, std::uint8_t alpha, bool fill);
  // A circle outline about (x, y) from the screen centre; nothing while drawing is locked.
  void DrawCircle(std::int64_t x, std::int64_t y, std::int64_t r, std::uint8_t red, std::uint8_t green,
                  std::uint8_t blue, std::uint8_t alpha);

  // Draws the current frame of `animg` resampled to w x h, top-left at (x, y)
  // from the screen centre, with one alpha (0 to 256) for the whole picture;
  // with `mix` blended towards the next frame. Nothing while drawing is
  // locked, without a picture, or when w or h is 0.
  void DrawAnimageScaled(const Animage* animg, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                         std::int64_t alpha, bool mix);

  // Opens "fonts/" + fname at `size` points and appends it: its Font is the
  // number of fonts loaded before. Errors: the font library's text; a size
  // the library would silently wrap is refused with "Font size <size> is out
  // of range". Nothing is appended on failure.
  low::Status LoadFont(const std::string& fname, std::int64_t size);
  // The font's line height in pixels; 0 for no font.
  std::int64_t FontHeight(Font font) const;
  // Renders `str` (UTF-8) antialiased in the colour, on one line or, with
  // `wrapped`, wrapped at `wrapWidth` pixels (clamped to 0 ... INT_MAX; 0
  // breaks at line feeds only). Ignores the drawing lock. Gives no picture
  // and 0 x 0 for an empty text, no font, or text the library cannot render.
  StrImage MakeStrImage(Font font, const std::string& str, bool wrapped, std::int64_t wrapWidth,
                        std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  // Draws a text picture top-left at (x, y) from the screen centre over a black
  // box of alpha `shade`; nothing while drawing is locked or without a picture.
  void DrawStrImage(const Animage* txtimg, std::int64_t x, std::int64_t y, std::uint8_t shade);
  // Renders and draws `str` on one line, top-left at (x, y) from the screen
  // centre; with `fit` moved inside the window (against its left or top edge
  // when larger). Gives the text's size; 0, 0 when nothing was drawn (locked,
  // no font, empty text, rendering failed).
  std::pair<std::int64_t, std::int64_t> DrawStr(Font font, const std::string& str, std::int64_t x, std::int64_t y,
                                                bool fit, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                                std::uint8_t shade);
  // As DrawStr, wrapped at `wrapWidth` pixels as MakeStrImage wraps.
  std::pair<std::int64_t, std::int64_t> DrawStrWrapped(Font font, const std::string& str, std::int64_t wrapWidth,
                                                       std::int64_t x, std::int64_t y, bool fit, std::uint8_t red,
                                                       std::uint8_t green, std::uint8_t blue, std::uint8_t shade);
  // Starts loading the clip at `cpath` into the back cinema slot on a thread
  // of its own; once loaded it runs for ever by the engine clock from time 0.
  // Returns whether a loader started: a busy pair drops the request, and so
  // does a loader thread that cannot start (the pair is left free); neither
  // sends anything. A started loader sends true on `sem` exactly once, after
  // the pair is free again, whether the clip loaded or not; a clip that fails
  // leaves the back slot empty and its error is dropped.
  bool LoadRunCinemaAsync(const std::string& cpath, low::Completion sem);
  // Releases the front cinema and makes the back one the front; skipped while
  // a load runs. The released cinema is freed off the main thread.
  void FlipCinemas();
  // The front cinema fitted to the window and centred, frames mixed; nothing
  // while drawing is locked or without a ready front cinema.
  void DrawCinemaSingle();
  // The transition at `lambda` (0 to 1) from the front cinema to the back one:
  // with rectWidth >= 0 a zoom out of the rectangle of the front cinema's own
  // pixels centred at rectCenter, otherwise a cross-fade; a rectWidth of 0 or
  // a cinema without frames cross-fades. Without a ready back cinema the front
  // is drawn alone; without a ready front nothing is drawn.
  void DrawCinemaTransit(double lambda, std::pair<std::int64_t, std::int64_t> rectCenter, std::int64_t rectWidth);

 private:
  void UnlockDraw() { drawlock = false; }
  // The same as DrawAnimageScaled at absolute (x, y) into a dstW x dstH buffer; nothing without frames.
  void putAnimageScaled(const Animage* animg, std::uint8_t* dst, std::int64_t dstW, std::int64_t dstH,
                        std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::int64_t alpha, bool mix);
  // Uploads and presents the buffer. Errors: the failing SDL call's text.
  low::Status show();
  void clear();
  void cleanAnimages();
  // A text picture at absolute (x, y) over its black box of alpha `shade`.
  void drawStrImage(const Animage* txtimg, std::int64_t x, std::int64_t y, std::uint8_t shade);
  std::pair<std::int64_t, std::int64_t> drawStr(Font font, const std::string& str, bool wrapped,
                                                std::int64_t wrapWidth, std::int64_t x, std::int64_t y, bool fit,
                                                std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                                std::uint8_t shade);
  bool hasFont(Font font) const { return font >= 0 && font < static_cast<std::int64_t>(fonts.size()); }
  // Closes every font, first to last.
  void closeFonts();
  // One cinema fitted and centred with `alpha`; nothing without a cinema with frames.
  void drawCinemaSingleAlpha(const Animage* cinema, std::int64_t alpha);
  // Empties both cinema slots; the front index stays.
  void cleanCinemas();
};

}  // namespace core::video
