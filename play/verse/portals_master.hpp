#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "play/verse/content.hpp"
#include "play/verse/phrase_pictures.hpp"
#include "play/verse/verse_master.hpp"

namespace play::verse {

// The portals of the current place and the dialogue at a closed one. While
// exploring, an opened portal under the mouse leads to its destination and a
// closed one of an accessible circle starts its dialogue. In the dialogue the
// viewer gives each phrase a thing; once every phrase holds its answer the
// portal opens, the screen lightens, its speech plays, and a primary press
// slides the phrases out into a transit through the portal.
class PortalsMaster : public VerseMaster {
 public:
  // One pass. Errors: circleAccessible's, unchanged, for a closed portal under the mouse.
  core::low::Status Do() override;
  // Releases the phrase pictures.
  core::low::Status Stop() override;

 private:
  // The stages of a dialogue, in the order they follow each other.
  enum class DialogueStage {
    FadeIn,      // the phrases rise in
    Talk,        // things are given to the phrases until every one holds its answer
    Lightening,  // the portal is open: the screen lightens
    Speech,      // the portal's speech plays until a primary press
    SlideOut,    // the phrases slide aside, then the transit through the portal begins
  };

  // What a dialogue stage draws in this pass.
  struct StageLook {
    double lambda = 0;
    std::uint8_t backGrey = 0;
    std::uint8_t backAlpha = 0;
    std::uint8_t textGrey = 0;
  };

  core::low::Status portalUnderMouse(Local& local);
  void startDialogue(Local& local, const Portal& hovered);
  void dialoguePass(Local& local);
  // Ends the stage whose time is up or whose press came; says how it looks now.
  StageLook stepStage(Local& local, std::int64_t now);
  void drawPhrases(Local& local, const StageLook& look);
  bool allAnswered() const;

  const Portal* portal = nullptr;   // of the current or last dialogue, inside the visit's verse
  std::vector<std::string> things;  // per phrase: the thing given to it, "" for none
  DialogueStage stage = DialogueStage::FadeIn;
  std::int64_t stageStart = 0;
  core::audio::Sound* sound = nullptr;  // the dialogue's loop, none when it has none
  std::int64_t scrollShiftY = 0;        // positive moves the phrases down
  PhrasePictures pictures;
};

// The file of a portal's speech in a language:
// "verses/<verse id>/speeches/<language id>/portals/<portal id>.ogg". Empty,
// meaning no speech, when the verse or language id is not a single folder
// name, so that the path stays inside the verse's speeches.
std::string portalSpeechPath(const std::string& verseId, const std::string& langId, const std::string& portalId);

}  // namespace play::verse
