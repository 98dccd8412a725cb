/*
 * Builds a verse in memory without reading any files. Each inner list of circle ids becomes one
 * circle in Places, and each thing id becomes one entry in Things. Both id maps point at the owned
 * objects. Pictures, portals and labels are left at their defaults.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "play/verse/content.hpp"

// A verse made in memory, without pictures: circles of place ids and thing ids.
inline std::unique_ptr<play::verse::Verse> memoryVerse(const std::string& id,
                                                       const std::vector<std::vector<std::string>>& circles,
                                                       const std::vector<std::string>& things = {}) {
  auto verse = std::make_unique<play::verse::Verse>();
  verse->Info.Id = id;
  for (std::size_t c = 0; c < circles.size(); ++c) {
    auto& slots = verse->Places.emplace_back();
    for (const auto& placeId : circles[c]) {
      auto place = std::make_unique<play::verse::Place>();
      place->Info.Id = placeId;
      // A repeated id keeps its new place in the circle, but both maps then name the last one
      // built.
      verse->PlaceId2Place[placeId] = place.get();
      verse->PlaceId2Circle[placeId] = static_cast<std::int64_t>(c);
      slots.push_back(std::move(place));
    }
  }
  for (const auto& thingId : things) {
    auto thing = std::make_unique<play::verse::Thing>();
    thing->Info.Id = thingId;
    verse->ThingId2Thing[thingId] = thing.get();
    verse->Things.push_back(std::move(thing));
  }
  return verse;
}
