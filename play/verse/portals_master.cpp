/*
 * Handles portals: it captions and marks the portal zone under the mouse in look mode, and runs
 * the portal dialogue. A click on an opened portal transits through it, and a click on a closed
 * but accessible one starts a dialogue. The dialogue moves through fade-in, talk, lightening,
 * speech and slide-out stages, driven by elapsed time and clicks. In talk the viewer gives held
 * things to phrases; once every phrase holds its answer, the portal and its destination are
 * recorded and the lightening begins. Phrase pictures are cached in `pictures` and reset when the
 * masters stop.
 */
#include "play/verse/portals_master.hpp"

#include <algorithm>
#include <random>

#include "core/input/keys.hpp"
#include "core/low/random.hpp"
#include "core/low/text.hpp"
#include "play/font/font.hpp"
#include "play/verse/zone_labels.hpp"
#include "play/verse/zone_under_mouse.hpp"

namespace play::verse {

namespace low = core::low;
namespace input = core::input;

namespace {

constexpr const char* kClosedPortalCaption = "> ??? <";
const std::vector<std::int64_t> kScrollUpKeys{input::kKeyUp, input::kKeyKeypad8};
const std::vector<std::int64_t> kScrollDownKeys{input::kKeyDown, input::kKeyKeypad2};

constexpr std::int64_t kFadeInMs = 300;
constexpr std::int64_t kLighteningMs = 500;
constexpr std::int64_t kSlideOutMs = 700;
constexpr std::uint8_t kTalkAlpha = 224;
constexpr std::uint8_t kTalkGrey = 192;
constexpr std::uint8_t kSpeechGrey = 32;
constexpr std::uint8_t kLightGrey = 255;
constexpr std::uint8_t kHighlightGrey = 248;
constexpr std::int64_t kMargin = 16;  // left and top of the phrase column; twice that is cut from the wrap width
constexpr std::int64_t kPhraseGap = 40;

// A lasting empty string, so textRef can return a reference when a language has no text.
const std::string kNoText;

const std::string& textRef(const TextByLang& texts, const std::string& langId) {
  const auto found = texts.find(langId);
  return found == texts.end() ? kNoText : found->second;
}

// A phrase without any complete cannot be answered wrongly: it counts as answered.
bool answered(const Phrase& phrase, const std::string& given) {
  // Only the first complete's thing counts as the answer; the other completes only change the text
  // shown (see shownText).
  return phrase.Completes.empty() || given == phrase.Completes.front().Thing;
}

// The phrase's own text, or that of the last complete naming the thing given.
const std::string& shownText(const Phrase& phrase, const std::string& given, const std::string& langId) {
  const TextByLang* shown = &phrase.Content;
  // The loop does not break, so when several completes name the given thing the last one wins.
  for (const Complete& complete : phrase.Completes)
    if (complete.Thing == given) shown = &complete.Content;
  return textRef(*shown, langId);
}

core::audio::Sound* randomSound(const std::vector<core::audio::Sound*>& sounds) {
  // Requires a non-empty list; both callers check for emptiness before calling.
  std::uniform_int_distribution<std::size_t> below(0, sounds.size() - 1);
  return sounds[below(low::RandomGenerator())];
}

// Truncates toward zero; e.g. 224 * 0.5 gives 112.
std::uint8_t byteOf(double value) { return static_cast<std::uint8_t>(value); }

}  // namespace

std::string portalSpeechPath(const std::string& verseId, const std::string& langId, const std::string& portalId) {
  // Ids that are not folder names yield an empty path, which stepStage treats as having no speech.
  if (!isFolderName(verseId) || !isFolderName(langId)) return {};
  return "verses/" + verseId + "/speeches/" + langId + "/portals/" + portalId + ".ogg";
}

core::low::Status PortalsMaster::Do() {
  Local& local = this->local();
  // Hovering happens only in look mode; the dialogue keeps being drawn in the talk-inventory and
  // opening modes as well, while input to phrases is taken only in talk mode.
  switch (local.Mode) {
    case PlayModeLook:
      return portalUnderMouse(local);
    case PlayModeTalk:
    case PlayModeTalkInventory:
    case PlayModeOpening:
      dialoguePass(local);
      return {};
    default:
      return {};
  }
}

core::low::Status PortalsMaster::Stop() {
  pictures.reset(0);
  return {};
}

core::low::Status PortalsMaster::portalUnderMouse(Local& local) {
  const Verse& verse = *local.Verse;
  const auto place = verse.PlaceId2Place.find(local.Place);
  // With no place, or no zone under the mouse, Hover and Cursor are left as they are.
  if (place == verse.PlaceId2Place.end()) return {};
  const std::string colour = zoneColorUnderMouse(*ctx, *place->second);
  if (colour == kNoZone) return {};
  const auto& portals = place->second->Portals;
  // Portals are matched by the hex colour of the zone under the mouse; the first portal with that
  // colour wins.
  const auto hovered = std::ranges::find(portals, colour, &Portal::HexColor);
  if (hovered == portals.end()) return {};

  if (local.Portals.contains(hovered->Id)) {
    const auto destination = verse.PlaceId2Place.find(hovered->Destination);
    const bool known = destination != verse.PlaceId2Place.end();
    // A destination missing from the verse still gets a caption, with an empty title: ">  <".
    local.Hover = "> " + (known ? textIn(destination->second->Info.Title, ctx->LangId()) : std::string()) + " <";
    local.Cursor = CursorZoominShine;
    if (ctx->PollBtn(input::kButtonPrimary))
      local.Transit(hovered->Destination, {hovered->RectCenter[0], hovered->RectCenter[1]}, hovered->RectWidth);
    return {};
  }

  local.Hover = kClosedPortalCaption;
  const auto circle = verse.PlaceId2Circle.find(hovered->Destination);
  // A destination missing from PlaceId2Circle is passed as index -1; any error from
  // circleAccessible is returned from Do.
  auto accessible = local.circleAccessible(circle == verse.PlaceId2Circle.end() ? -1 : circle->second);
  if (!accessible) return std::unexpected(std::move(accessible.error()));
  if (!*accessible) {
    local.Cursor = CursorTalkDarkshine;
    return {};
  }
  local.Cursor = CursorTalkShine;
  if (ctx->PollBtn(input::kButtonPrimary)) startDialogue(local, *hovered);
  return {};
}

void PortalsMaster::startDialogue(Local& local, const Portal& hovered) {
  portal = &hovered;
  // One given-thing slot per phrase, all empty, so every phrase that has completes starts
  // unanswered.
  things.assign(hovered.Phrases.size(), std::string());
  stageStart = ctx->GetTime();
  stage = DialogueStage::FadeIn;
  sound = nullptr;
  if (const auto& loops = local.Verse->PortalLoopSounds; !loops.empty()) {
    core::audio::Sound* chosen = randomSound(loops);
    // The sound is kept only if it started, so the later StopSound calls are skipped when nothing
    // plays.
    if (ctx->PlaySoundLoop(chosen)) sound = chosen;
  }
  pictures.reset(hovered.Phrases.size());
  local.Mode = PlayModeTalk;
}

void PortalsMaster::dialoguePass(Local& local) {
  // portal stays null until the first dialogue starts.
  if (portal == nullptr) return;
  const StageLook look = stepStage(local, ctx->GetTime());

  // The secondary button leaves the dialogue only before it is unlocked; the held thing is dropped
  // and the stage is left as it is.
  if ((stage == DialogueStage::FadeIn || stage == DialogueStage::Talk) && ctx->PollBtn(input::kButtonSecondary)) {
    if (sound != nullptr) (void)ctx->StopSound(sound);
    local.Thing.clear();
    local.Mode = PlayModeLook;
  }

  const std::int64_t w = ctx->VideoW();
  const std::int64_t h = ctx->VideoH();
  // Dims the whole screen; coordinates are centred, so the top-left corner is (-w/2, -h/2).
  ctx->DrawRect(-(w / 2), -(h / 2), w, h, look.backGrey, look.backGrey, look.backGrey, look.backAlpha, true);

  // Judged on what the phrases held before this pass's presses.
  const bool unlocked = allAnswered();

  if (stage != DialogueStage::Talk) {
    // Scrolling resets outside the Talk stage, so fade-in and the later stages lay phrases out
    // from the top.
    scrollShiftY = 0;
  } else if (local.Mode == PlayModeTalk) {
    const std::int64_t line = ctx->FontHeight(font::kPhraseFont);
    // Up keys move the phrases down by one line of the phrase font and down keys move them up; no
    // bound is applied.
    if (ctx->PollKeys(kScrollUpKeys)) scrollShiftY += line;
    if (ctx->PollKeys(kScrollDownKeys)) scrollShiftY -= line;
  }

  drawPhrases(local, look);

  if (stage == DialogueStage::Talk && unlocked) {
    if (sound != nullptr) (void)ctx->StopSound(sound);
    local.Thing.clear();
    // The portal is recorded as opened and its destination as found, so saveVerseState keeps both
    // at the end of the visit.
    local.Portals.insert(portal->Id);
    local.Places.insert(portal->Destination);
    local.Mode = PlayModeOpening;
    stage = DialogueStage::Lightening;
    stageStart = ctx->GetTime();
  }
}

PortalsMaster::StageLook PortalsMaster::stepStage(Local& local, std::int64_t now) {
  bool slidOut = false;
  switch (stage) {
    case DialogueStage::FadeIn:
      if (now - stageStart > kFadeInMs) stage = DialogueStage::Talk;
      break;
    case DialogueStage::Talk:
      // Left once every phrase holds its answer, after the phrases of the pass.
      break;
    case DialogueStage::Lightening:
      if (now - stageStart > kLighteningMs) {
        const std::string speech = portalSpeechPath(local.Verse->Info.Id, ctx->LangId(), portal->Id);
        if (!speech.empty()) (void)ctx->LoadPlaySpeech(speech);
        stage = DialogueStage::Speech;
      }
      break;
    case DialogueStage::Speech:
      if (ctx->PollBtn(input::kButtonPrimary)) {
        if (const auto& opens = local.Verse->PortalOpenSounds; !opens.empty()) (void)ctx->PlaySound(randomSound(opens));
        (void)ctx->StopSpeech();
        stage = DialogueStage::SlideOut;
        stageStart = now;
      }
      break;
    case DialogueStage::SlideOut:
      if (now - stageStart > kSlideOutMs) {
        local.Transit(portal->Destination, {portal->RectCenter[0], portal->RectCenter[1]}, portal->RectWidth);
        slidOut = true;
      }
      break;
  }

  // The cursor is a hand or a use cursor only in the Talk stage; drawPhrases may change it for a
  // hovered phrase.
  local.Cursor = stage == DialogueStage::Talk ? (local.Thing.empty() ? CursorHand : CursorUse) : CursorNone;
  // The pass that ends a stage shows the next one's values; the last stage ends fully out.
  const auto fraction = [elapsed = static_cast<double>(now - stageStart)](std::int64_t duration) {
    // Elapsed time is taken after any stage change above, so a stage entered with stageStart = now
    // starts at 0; e.g. 150 ms into the 300 ms fade-in passes 0.5 to CubicTrans.
    return low::CubicTrans(elapsed / static_cast<double>(duration));
  };
  switch (stage) {
    case DialogueStage::FadeIn: {
      const double lambda = fraction(kFadeInMs);
      // The overlay alpha and grey rise together; at lambda 0.5 they are 112 and 96.
      return {lambda, 0, byteOf(kTalkAlpha * lambda), byteOf(kTalkGrey * lambda)};
    }
    case DialogueStage::Talk:
      return {0, 0, kTalkAlpha, kTalkGrey};
    case DialogueStage::Lightening: {
      const double lambda = fraction(kLighteningMs);
      // The second value rises to 255 while the last falls from 192 to 32; at lambda 0.5 they are
      // 127 and 112.
      return {lambda, byteOf(kLightGrey * lambda), kTalkAlpha, byteOf(kTalkGrey * (1 - lambda) + kSpeechGrey * lambda)};
    }
    case DialogueStage::Speech:
      return {0, kLightGrey, kTalkAlpha, kSpeechGrey};
    case DialogueStage::SlideOut:
      break;
  }
  // On the pass that starts the transit, lambda is forced to 1, so phrases end a full screen width
  // aside and the alpha reaches 0.
  const double lambda = slidOut ? 1 : fraction(kSlideOutMs);
  return {lambda, kLightGrey, byteOf(kTalkAlpha * (1 - lambda)), kSpeechGrey};
}

bool PortalsMaster::allAnswered() const {
  // things was sized from Phrases in startDialogue, so both are indexed alike.
  for (std::size_t i = 0; i < things.size(); ++i)
    if (!answered(portal->Phrases[i], things[i])) return false;
  return true;
}

void PortalsMaster::drawPhrases(Local& local, const StageLook& look) {
  const std::int64_t w = ctx->VideoW();
  const std::int64_t cx = w / 2;
  const std::int64_t cy = ctx->VideoH() / 2;
  const std::int64_t left = -cx + kMargin;
  const std::string langId = ctx->LangId();
  // Hovering and giving work only in talk mode during the Talk stage, not while the inventory is
  // open.
  const bool talking = local.Mode == PlayModeTalk && stage == DialogueStage::Talk;
  const std::int64_t mouseY = ctx->MousePos().second;

  // Phrases stack down from the top margin plus the scroll offset; each next one starts its
  // picture's height plus 40 lower.
  std::int64_t y = scrollShiftY - cy + kMargin;
  for (std::size_t i = 0; i < things.size(); ++i) {
    const std::string& text = shownText(portal->Phrases[i], things[i], langId);
    const core::StrImage& plain = pictures.plain(*ctx, i, text, look.textGrey, font::kPhraseFont, w - 2 * kMargin);
    // The hit test is half-open: the phrase owns rows y up to, but not including, y + h.
    if (talking && mouseY >= y && mouseY < y + plain.h) {
      ctx->DrawStrImage(pictures.highlight(*ctx, i, kHighlightGrey).txtimg.get(), left, y, 0);
      local.Cursor = local.Thing.empty() ? CursorZone : CursorUseon;
      // With nothing held this takes back what the phrase was given; the inventory keeps it either way.
      if (ctx->PollBtn(input::kButtonPrimary)) {
        // Giving replaces whatever the slot held; the held thing is then dropped.
        things[i] = local.Thing;
        local.Thing.clear();
      }
    } else if (stage == DialogueStage::FadeIn) {
      // Phrases rise from the bottom edge (cy) to their place; e.g. with h = 600 the first phrase
      // at y = -284 is drawn at 8 when lambda is 0.5.
      const double rising = static_cast<double>(y) * look.lambda + static_cast<double>(cy) * (1 - look.lambda);
      ctx->DrawStrImage(plain.txtimg.get(), left, static_cast<std::int64_t>(rising), 0);
    } else if (stage == DialogueStage::SlideOut) {
      const double side = i % 2 == 0 ? 1 : -1;  // even phrases slide right, odd ones left
      const double offset = side * static_cast<double>(w) * look.lambda;
      // E.g. with w = 800 and lambda 0.5, phrases are 400 pixels aside.
      ctx->DrawStrImage(plain.txtimg.get(), static_cast<std::int64_t>(offset) + left, y, 0);
    } else {
      ctx->DrawStrImage(plain.txtimg.get(), left, y, 0);
    }
    // An empty text has height 0, so it takes only the gap.
    y += plain.h + kPhraseGap;
  }
}

}  // namespace play::verse
