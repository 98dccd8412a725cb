// Decoded clips compared frame by frame with the ffmpeg tool's own decoding of
// the same file to raw BGRA: every codec, pixel format and container here must
// give the tool's bytes exactly, colour matrix and range included.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

#include "core/video/clip_decoder.hpp"
#include "support/temp_dir.hpp"

namespace core::video {
namespace {

// One reference case: the ffmpeg tool writes the clip from `args`, the stream's tags are checked
// where set, and the decoder's frames are compared with the tool's raw BGRA decoding of that clip.
struct ReferenceCase {
  const char* name;     // file name; its extension picks the container
  const char* encoder;  // skipped when the ffmpeg tool lacks it
  std::string args;     // input and encoding arguments of the ffmpeg tool
  // What the stream must be tagged with for the case to mean anything.
  AVColorSpace space = AVCOL_SPC_UNSPECIFIED;
  // Like `space`, left unspecified means the case does not check this tag.
  AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
};

// Lets gtest print a failing case by its file name.
std::ostream& operator<<(std::ostream& out, const ReferenceCase& c) { return out << c.name; }

// Hands the command to the shell; only a zero result counts as success.
bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Runs `ffmpeg -encoders` once per process and keeps its standard output; if the pipe cannot be
// opened the text stays empty, so every case is skipped.
const std::string& toolEncoders() {
  static const std::string list = [] {
    std::string text;
    // pclose is the deleter, so the pipe is closed when the lambda returns.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen("ffmpeg -hide_banner -encoders 2>/dev/null", "r"), pclose);
    char chunk[4096];
    while (pipe && std::fgets(chunk, sizeof chunk, pipe.get())) text += chunk;
    return text;
  }();
  return list;
}

// An index of -1 means the file did not open, probing failed or no video stream was found; the
// test's ASSERT_GE fails on it.
struct StreamInfo {
  int index = -1;
  AVColorSpace space = AVCOL_SPC_UNSPECIFIED;
  AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
};

// The stream the decoder takes, as av_find_best_stream picks it.
StreamInfo bestStream(const std::string& path) {
  AVFormatContext* format = nullptr;
  // A failed open leaves no context to close, so the default info with index -1 is returned at
  // once.
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return {};
  StreamInfo info;
  // Probing fills each stream's codec parameters, colour tags included, before the best stream is
  // picked.
  if (avformat_find_stream_info(format, nullptr) >= 0) {
    info.index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (info.index >= 0) {
      info.space = format->streams[info.index]->codecpar->color_space;
      info.range = format->streams[info.index]->codecpar->color_range;
    }
  }
  // Reached after every successful open, whether or not probing worked.
  avformat_close_input(&format);
  return info;
}

// Each ReferenceCase in kCases becomes one instance of the test below.
class ClipReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ClipReference, FramesEqualTheToolsRawBgraOutput) {
  const ReferenceCase& c = GetParam();
  // The name is searched with a space on each side, so "libvpx" does not match the line of
  // "libvpx-vp9".
  if (toolEncoders().find(std::string(" ") + c.encoder + " ") == std::string::npos)
    GTEST_SKIP() << "the ffmpeg tool has no encoder " << c.encoder;
  const testing_support::TempDir dir;
  const std::string clip = (dir.path() / c.name).string();
  const std::string raw = (dir.path() / "reference.bgra").string();
  ASSERT_TRUE(run("ffmpeg -loglevel error -nostdin -y " + c.args + " '" + clip + "'"));
  const StreamInfo stream = bestStream(clip);
  ASSERT_GE(stream.index, 0);
  // Only cases that name a tag check it; an encoder's default tagging is not checked.
  if (c.space != AVCOL_SPC_UNSPECIFIED) {
    ASSERT_EQ(stream.space, c.space) << "the fixture lacks its colour tag";
  }
  if (c.range != AVCOL_RANGE_UNSPECIFIED) {
    ASSERT_EQ(stream.range, c.range) << "the fixture lacks its range tag";
  }
  // -noautorotate leaves rotated pixels as stored, -map decodes the same stream index the decoder
  // picks, and passthrough keeps each decoded frame once instead of dropping or repeating frames
  // at uneven times.
  ASSERT_TRUE(run("ffmpeg -loglevel error -nostdin -y -noautorotate -i '" + clip + "' -map 0:" +
                  std::to_string(stream.index) + " -fps_mode passthrough -f rawvideo -pix_fmt bgra '" + raw + "'"));
  const std::string expected = testing_support::readFile(raw);

  auto decoded = DecodeClip(clip, {});
  ASSERT_TRUE(decoded.has_value()) << decoded.error().text;
  const std::size_t frameBytes = decoded->frameBytes();
  ASSERT_GT(frameBytes, 0u);
  // The raw file has no header, so its size must be a whole number of frames: 64 x 36 BGRA is 64 *
  // 36 * 4 = 9216 bytes a frame, and 6 frames give 55296.
  ASSERT_EQ(expected.size() % frameBytes, 0u) << "the tool's frames have another size";
  ASSERT_EQ(decoded->frameCount, static_cast<std::int64_t>(expected.size() / frameBytes));
  // With one frame or none, a decode that stopped early could still match.
  ASSERT_GT(decoded->frameCount, 1);
  for (std::int64_t f = 0; f < decoded->frameCount; ++f) {
    const auto* want = reinterpret_cast<const std::uint8_t*>(expected.data()) + f * frameBytes;
    const std::uint8_t* got = decoded->frame(f);
    // Equal frames go on; otherwise the scan below finds the first byte with the largest
    // difference, for the message.
    if (std::memcmp(want, got, frameBytes) == 0) continue;
    std::size_t at = 0;
    int worst = 0;
    for (std::size_t i = 0; i < frameBytes; ++i) {
      const int diff = std::abs(int{want[i]} - int{got[i]});
      if (diff > worst) worst = diff, at = i;
    }
    // at / 4 is the pixel's index, split by the width into column and row, and at % 4 is the
    // channel: with width 64, byte 1030 is pixel 257, column 1, row 4, channel 2.
    FAIL() << "frame " << f << " differs by up to " << worst << " at byte " << at << " (pixel "
           << at / 4 % decoded->width << ", " << at / 4 / decoded->width << ", channel " << at % 4
           << "): the tool gives " << int{want[at]} << ", the decoder " << int{got[at]};
  }
}

// A moving picture, so that every frame differs from the others.
const std::string kPattern = "-f lavfi -i testsrc2=size=64x36:rate=25 -frames:v 6 ";
// Builds the same moving source as kPattern at another size, for pictures of odd width and height.
std::string pattern(const std::string& size) { return "-f lavfi -i testsrc2=size=" + size + ":rate=25 -frames:v 6 "; }

// The odd sizes and alpha cases test chroma edges and the alpha channel; the last three test
// stream choice, uneven timing and rotation.
const ReferenceCase kCases[] = {
    {"h264.mp4", "libx264", kPattern + "-c:v libx264 -preset ultrafast -pix_fmt yuv420p"},
    {"h264_bt709.mp4", "libx264",
     kPattern + "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -colorspace bt709 -color_primaries bt709 "
                "-color_trc bt709",
     AVCOL_SPC_BT709},
    {"h264_bt709_full.mkv", "libx264",
     kPattern + "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -colorspace bt709 -color_range pc",
     AVCOL_SPC_BT709, AVCOL_RANGE_JPEG},
    {"h264_444.mkv", "libx264", kPattern + "-c:v libx264 -preset ultrafast -pix_fmt yuv444p"},
    {"h264_10bit.mkv", "libx264", kPattern + "-c:v libx264 -preset ultrafast -pix_fmt yuv422p10le"},
    {"h264_bt601_odd.mp4", "libx264",
     pattern("66x38") + "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -colorspace smpte170m",
     AVCOL_SPC_SMPTE170M},
    {"hevc_10bit.mp4", "libx265",
     kPattern + "-c:v libx265 -preset ultrafast -x265-params log-level=none -pix_fmt yuv420p10le"},
    {"vp8.webm", "libvpx", kPattern + "-c:v libvpx -deadline realtime"},
    {"vp9_full.webm", "libvpx-vp9",
     kPattern + "-c:v libvpx-vp9 -deadline realtime -pix_fmt yuv420p -color_range pc", AVCOL_SPC_UNSPECIFIED,
     AVCOL_RANGE_JPEG},
    {"av1_full.mkv", "libaom-av1",
     kPattern + "-c:v libaom-av1 -cpu-used 8 -pix_fmt yuv420p -color_range pc", AVCOL_SPC_UNSPECIFIED,
     AVCOL_RANGE_JPEG},
    {"mpeg4.avi", "mpeg4", kPattern + "-c:v mpeg4 -q:v 4"},
    {"mjpeg.avi", "mjpeg", kPattern + "-c:v mjpeg -pix_fmt yuvj422p"},
    {"theora.ogv", "libtheora", kPattern + "-c:v libtheora"},
    {"ffv1_alpha_odd.mkv", "ffv1",
     "-f lavfi -i testsrc2=size=33x17:rate=25,format=rgba,colorchannelmixer=aa=0.5 -frames:v 6 "
     "-c:v ffv1 -pix_fmt yuva420p"},
    {"prores_alpha.mov", "prores_ks",
     "-f lavfi -i testsrc2=size=64x36:rate=25,format=rgba,colorchannelmixer=aa=0.25 -frames:v 6 "
     "-c:v prores_ks -profile:v 4444 -pix_fmt yuva444p10le"},
    {"qtrle_odd.mov", "qtrle",
     "-f lavfi -i testsrc2=size=31x17:rate=25,format=rgba,colorchannelmixer=aa=0.5 -frames:v 6 "
     "-c:v qtrle -pix_fmt argb"},
    {"palette.gif", "gif", kPattern + "-c:v gif"},
    // Two pictures of different sizes: the decoder takes the stream picked as best.
    {"two_streams.mkv", "libx264",
     "-f lavfi -i testsrc2=size=32x18:rate=25 -f lavfi -i testsrc2=size=64x36:rate=25 -map 0 -map 1 "
     "-frames:v 6 -c:v libx264 -preset ultrafast -pix_fmt yuv420p"},
    // Frames at uneven times: every decoded frame counts once.
    {"variable_rate.mkv", "libx264",
     kPattern + "-vf setpts='N*N/25/TB' -fps_mode vfr -c:v libx264 -preset ultrafast -pix_fmt yuv420p"},
    // A rotation flag in the container is not applied.
    {"rotated.mp4", "libx264",
     kPattern + "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -metadata:s:v:0 rotate=90"},
};

// gtest names may hold only letters, digits and underscores, so every other character becomes '_':
// "h264_bt709.mp4" becomes "h264_bt709_mp4".
INSTANTIATE_TEST_SUITE_P(Clips, ClipReference, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReferenceCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
}  // namespace core::video
