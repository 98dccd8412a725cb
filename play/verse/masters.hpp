#pragma once

#include "play/master/master.hpp"
#include "play/verse/cinemaster.hpp"
#include "play/verse/circles_master.hpp"
#include "play/verse/cursor_master.hpp"
#include "play/verse/inventory_master.hpp"
#include "play/verse/portals_master.hpp"
#include "play/verse/quit_master.hpp"
#include "play/verse/reveal_master.hpp"
#include "play/verse/telemetry_master.hpp"
#include "play/verse/things_master.hpp"
#include "play/verse/transit_master.hpp"

namespace play::verse {

// The masters of one visit, made fresh for it, one member each.
struct Masters {
  QuitMaster quit;
  Cinemaster cinema;
  CirclesMaster circles;
  TransitMaster transit;
  ThingsMaster things;
  PortalsMaster portals;
  InventoryMaster inventory;
  RevealMaster reveal;
  CursorMaster cursor;
  TelemetryMaster telemetry;

  // Hands them to the runner in the order they run on every pass: quit,
  // cinema, circles, transit, things, portals, inventory, reveal, cursor,
  // telemetry.
  void addTo(master::Mastermind& runner) {
    runner.Add({&quit, &cinema, &circles, &transit, &things, &portals, &inventory, &reveal, &cursor, &telemetry});
  }
};

}  // namespace play::verse
