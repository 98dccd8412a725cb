/*
 * Builds the engine's parts in a fixed order, each failing step returning its error with a prefix
 * naming the part, and then serves as a thin front for them. Init seeds the random generator and
 * starts SDL before any part, builds video before input because input reads the window size that
 * video writes into the config, and starts the memory-return thread last. Sync, Clean and Drop
 * step the parts in their own orders. Most other methods forward one call to one part, supplying
 * the clock's last synced time where a part needs it.
 */
#include "core/context.hpp"

#include <chrono>

#include <SDL.h>

#include "core/audio/audio.hpp"
#include "core/input/input.hpp"
#include "core/lang/lang.hpp"
#include "core/low/memory.hpp"
#include "core/low/random.hpp"
#include "core/video/context.hpp"

namespace core {

namespace {
// Timer, audio, video, joystick, haptic, game controller and events: 0x7231.
// The sensor subsystem is left out on purpose.
constexpr Uint32 kSdlSubsystems = SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK |
                                  SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;
static_assert(kSdlSubsystems == 0x7231);
}  // namespace

// Out of line: the parts are complete types only here.
Context::Context() = default;
// Members are destroyed in reverse order of declaration: the memory-return thread first, then
// language, clock, audio, input, and video last.
Context::~Context() = default;

low::Result<std::unique_ptr<Context>> Init(config::Config& config, const low::Spawn& spawn) {
  // Seeded from wall-clock nanoseconds since the epoch, so two runs almost never draw the same
  // sequence.
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  low::SeedRandom(static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));

  // SDL starts before the context exists, so this failure leaves no part to destroy; later
  // failures do not undo it either, since only Drop calls SDL_Quit.
  if (SDL_Init(kSdlSubsystems) != 0) return low::fail(SDL_GetError());

  auto context = std::make_unique<Context>();

  // Video part: opens the window and writes its real size into `config`.
  auto videoPart = video::Init(config, spawn);
  // An early return here or below destroys the partly built context, and with it each part already
  // made.
  if (!videoPart) return low::fail(std::move(videoPart.error()), "Cannot init Video context: ");
  context->video = std::move(*videoPart);
  // Input part: reads that size, so it comes after the video part.
  auto inputPart = input::Init(config);
  if (!inputPart) return low::fail(std::move(inputPart.error()), "Cannot init Input context: ");
  // input::Init yields the part itself rather than a pointer, so it is moved into a heap object of
  // its own.
  context->input = std::make_unique<input::Context>(std::move(*inputPart));
  // Audio part.
  auto sound = audio::Init(config);
  if (!sound) return low::fail(std::move(sound.error()), "Cannot init Audio context: ");
  context->audio = std::move(*sound);

  // time::Init gives no Result, so the clock step cannot fail; the new clock is reset before any
  // Sync reads it.
  context->time = std::make_unique<time::Context>(time::Init(config));
  context->time->Reset();

  // Language part.
  auto langPart = lang::Init(config);
  if (!langPart) return low::fail(std::move(langPart.error()), "Cannot init Language context: ");
  context->lang = std::make_unique<lang::Context>(std::move(*langPart));

  // Started last, through the same spawn the video part received, so no earlier failure leaves
  // this thread running.
  auto memory = low::TaskThread::Start(spawn);
  if (!memory) return low::fail(std::move(memory.error()), "Cannot init memory return: ");
  context->memoryReturn = std::move(*memory);
  return context;
}

void Context::Sync() {
  // The clock goes first so that video receives the time of this very pass rather than the
  // previous one's.
  time->Sync();
  input->Sync();
  video->Sync(time->Get());
}

void Context::Clean() {
  // The same Context and part objects serve the next play; no part is replaced or destroyed here.
  lang->Clean();
  audio->Clean();
  video->Clean();
}

void Context::Drop() {
  // The parts release their SDL resources before SDL_Quit; the input, clock and language objects
  // are not touched here and live on until the Context is destroyed, after SDL has shut down.
  audio->Drop();
  video->Drop();
  SDL_Quit();
}

// Input.
bool Context::TestAllKeys() const { return input->TestAllKeys(); }
// Every forwarder dereferences its part without a check, so it needs a Context that Init finished
// building; Poll methods are non-const and may change input state, while Test methods only read
// it.
void Context::LatchHeldKeys() { input->LatchHeldKeys(); }
bool Context::TestNewKeys() const { return input->TestNewKeys(); }
bool Context::PollKey(std::int64_t key) { return input->PollKey(key); }
bool Context::PollKeys(const std::vector<std::int64_t>& keys) { return input->PollKeys(keys); }
bool Context::TestBtn(std::uint64_t btn) const { return input->TestBtn(btn); }
bool Context::PollBtn(std::uint64_t btn) { return input->PollBtn(btn); }
std::pair<std::int64_t, std::int64_t> Context::MousePos() const { return input->MousePos(); }
bool Context::PosInRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) const {
  return input->PosInRect(x, y, w, h);
}
bool Context::PosInCircle(std::int64_t x, std::int64_t y, std::int64_t r) const { return input->PosInCircle(x, y, r); }
bool Context::PosOnEdge() const { return input->PosOnEdge(); }
std::int64_t Context::PollWheel() { return input->PollWheel(); }

// Language.
std::string Context::LangNative(const std::string& langId) const { return lang->Native(langId); }
std::string Context::LangId() const { return lang->LangId(); }
std::string Context::LangFullDir() const { return lang->FullDir(); }
low::Status Context::LangAddFile(const std::string& fname) { return lang->AddFile(fname); }
std::string Context::LangGet(const std::string& id) const { return lang->Get(id); }

// Video forwarders.
low::Result<video::Animage*> Context::LoadAnimage(const std::string& apath) { return video->LoadAnimage(apath); }
void Context::DrawAnimage(video::Animage* animg, std::int64_t x, std::int64_t y, bool smooth, bool center) {
  video->DrawAnimage(animg, x, y, smooth, center);
}
void Context::DrawRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::uint8_t red,
                       std::uint8_t green, std::uint8_t blue, std::uint8_t alpha, bool fill) {
  video->DrawRect(x, y, w, h, red, green, blue, alpha, fill);
}
void Context::DrawCircle(std::int64_t x, std::int64_t y, std::int64_t r, std::uint8_t red, std::uint8_t green,
                         std::uint8_t blue, std::uint8_t alpha) {
  video->DrawCircle(x, y, r, red, green, blue, alpha);
}
StrImage Context::MakeStrImage(video::Font font, const std::string& str, bool wrapped, std::int64_t width,
                               std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return video->MakeStrImage(font, str, wrapped, width, red, green, blue);
}
void Context::RecolourStrImage(StrImage& made, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // Calls a free function of the video namespace on the caller's image; it never dereferences the
  // video member.
  video::RecolourStrImage(made, red, green, blue);
}
void Context::DrawStrImage(const video::Animage* txtimg, std::int64_t x, std::int64_t y, std::uint8_t shade) {
  video->DrawStrImage(txtimg, x, y, shade);
}
std::pair<std::int64_t, std::int64_t> Context::DrawStr(video::Font font, const std::string& str, std::int64_t x,
                                                       std::int64_t y, bool fit, std::uint8_t red,
                                                       std::uint8_t green, std::uint8_t blue, std::uint8_t shade) {
  return video->DrawStr(font, str, x, y, fit, red, green, blue, shade);
}
std::pair<std::int64_t, std::int64_t> Context::DrawStrWrapped(video::Font font, const std::string& str,
                                                              std::int64_t width, std::int64_t x, std::int64_t y,
                                                              bool fit, std::uint8_t red, std::uint8_t green,
                                                              std::uint8_t blue, std::uint8_t shade) {
  return video->DrawStrWrapped(font, str, width, x, y, fit, red, green, blue, shade);
}
low::Status Context::LoadFont(const std::string& fname, std::int64_t size) { return video->LoadFont(fname, size); }
std::int64_t Context::FontHeight(video::Font font) const { return video->FontHeight(font); }
// The completion is moved on to the video part; the returned flag tells whether it will ever be
// signalled.
bool Context::LoadRunCinemaAsync(const std::string& cpath, low::Completion sem) {
  return video->LoadRunCinemaAsync(cpath, std::move(sem));
}
void Context::FlipCinemas() { video->FlipCinemas(); }
void Context::DrawCinemaSingle() { video->DrawCinemaSingle(); }
void Context::DrawCinemaTransit(double lambda, std::pair<std::int64_t, std::int64_t> rectCenter,
                                std::int64_t rectWidth) {
  video->DrawCinemaTransit(lambda, rectCenter, rectWidth);
}
void Context::LockDraw() { video->LockDraw(); }
bool Context::DrawLocked() const { return video->DrawLocked(); }
void Context::VideoClear() { video->Clear(); }
void Context::VideoForceClear() { video->ForceClear(); }
void Context::VideoForceShow() { video->ForceShow(); }
std::int64_t Context::VideoW() const { return video->W(); }
std::int64_t Context::VideoH() const { return video->H(); }
double Context::VideoFPS() const { return video->FPS(); }
// Asks the video part, not the config, for the processor count.
std::int64_t Context::VideoNumCPU() const { return video->NumCPU(); }
void Context::RunAnimage(video::Animage* animg, double rate, std::int64_t repeats) {
  // Starts the animation at the time of the last Sync, not the current instant, so pictures
  // started during one pass share a start time.
  animg->Run(rate, time->Get(), repeats);
}

// Memory.
void Context::ReturnMemory() { low::ReturnFreedMemory(); }
// Posts the function itself and returns without waiting, so the freed memory is handed back later
// on that thread.
void Context::ReturnMemoryAsync() { memoryReturn->Post(low::ReturnFreedMemory); }

// Sound: each forwards to the audio part.
void Context::Stop() { audio->Stop(); }
// The returned pointer stays owned by the audio part until Clean.
low::Result<audio::Sound*> Context::LoadSound(const std::string& spath) { return audio->LoadSound(spath); }
low::Status Context::PlaySound(audio::Sound* snd) { return audio->PlaySound(snd); }
low::Status Context::PlaySoundLoop(audio::Sound* snd) { return audio->PlaySoundLoop(snd); }
low::Status Context::StopSound(audio::Sound* snd) { return audio->StopSound(snd); }
low::Status Context::LoadPlaySpeech(const std::string& spath) { return audio->LoadPlaySpeech(spath); }
low::Status Context::StopSpeech() { return audio->StopSpeech(); }
bool Context::LoadPlayAmbientAsync(const std::string& spath, low::Completion sem) {
  return audio->LoadPlayAmbientAsync(spath, std::move(sem));
}
void Context::SetAmbientsVolumes(std::int64_t volThis, std::int64_t volThat) {
  audio->SetAmbientsVolumes(volThis, volThat);
}
void Context::FlipAmbients() { audio->FlipAmbients(); }
bool Context::LoadPlayMusicAsync(const std::string& spath, low::Completion sem) {
  return audio->LoadPlayMusicAsync(spath, std::move(sem));
}
void Context::SetMusicsVolumes(std::int64_t volThis, std::int64_t volThat) { audio->SetMusicsVolumes(volThis, volThat); }
void Context::FlipMusics() { audio->FlipMusics(); }

}  // namespace core
