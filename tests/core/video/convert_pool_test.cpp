#include "core/video/convert_pool.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/frame.h>
}

namespace core::video {
namespace {

// A conversion that fails, or writes fewer rows than the picture has (which
// would leave the rest of the frame black), fails the clip.
TEST(ConvertPool, ShortOrFailedConversionIsARescalingError) {
  constexpr int kHeight = 36;
  struct Case {
    int rows;
    std::string error;  // empty: no error
  };
  const Case cases[] = {
      {kHeight, ""},
      {kHeight - 1, "Error rescaling: converted 35 of 36 rows"},
      {0, "Error rescaling: converted 0 of 36 rows"},
      {AVERROR(EINVAL), "Error rescaling: Invalid argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    std::vector<ConvertPicture> converters;
    converters.emplace_back([rows = c.rows](const AVFrame&, std::uint8_t*) { return rows; });
    ConvertPool pool(std::move(converters), kHeight);
    ASSERT_TRUE(pool.started());
    AVFrame* picture = av_frame_alloc();
    ASSERT_NE(picture, nullptr);
    std::array<std::uint8_t, 4> dst{};
    const auto submitted = pool.Submit(picture, dst.data());
    av_frame_free(&picture);
    ASSERT_TRUE(submitted.has_value());
    const auto drained = pool.Drain();
    if (c.error.empty()) {
      EXPECT_TRUE(drained.has_value()) << drained.error().text;
    } else {
      ASSERT_FALSE(drained.has_value());
      EXPECT_EQ(drained.error().text, c.error);
    }
  }
}

}  // namespace
}  // namespace core::video
