#include "play/verse/cinemaster.hpp"

#include "play/verse/local.hpp"

namespace play::verse {

namespace low = core::low;

low::Status Cinemaster::Do() {
  const Local& local = this->local();
  // The fraction is the one the transit master left in the previous pass: it runs after this master.
  if (local.Mode == PlayModeTransit && local.TransitStage == kTransitFading)
    ctx->DrawCinemaTransit(local.TransitLambda, local.TransitRectCenter, local.TransitRectWidth);
  else
    ctx->DrawCinemaSingle();
  return {};
}

}  // namespace play::verse
