#pragma once

#include <string>

extern "C" {
#include <libavutil/error.h>
}

namespace core::video {

// FFmpeg's own text for an error code.
inline std::string avText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  if (av_strerror(code, text, sizeof text) < 0) return "Unknown error " + std::to_string(code);
  return text;
}

}  // namespace core::video
