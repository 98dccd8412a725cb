#include "core/video/picture_header.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/resource.h>
#include <unistd.h>

#include "core/video/frame.hpp"

namespace video = core::video;
namespace fs = std::filesystem;
using Kind = video::StatedSize::Kind;

namespace {

std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string be16(std::uint16_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }
std::string le32(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}
std::string le16(std::uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }

// Pictures in formats that ImageMagick cannot write, made by hand.
std::string qoi(std::uint32_t w, std::uint32_t h) {
  std::string bytes = "qoif" + be32(w) + be32(h) + "\x03" + std::string(1, '\0');
  for (std::uint32_t i = 0; i < w * h; ++i) bytes += "\xfe\x40\x80\xc0";  // one RGB pixel each
  return bytes + std::string(7, '\0') + "\x01";
}
// Its pixels only when `pixels`.
std::string xv(std::uint32_t w, std::uint32_t h, bool pixels = true) {
  return "P7 332\n#XVVERSION:Version 2.28\n#END_OF_COMMENTS\n" + std::to_string(w) + " " + std::to_string(h) +
         " 255\n" + std::string(pixels ? w * h : 0, '\x1c');
}
// Chunky 8-bit IFF; the library reads rows of a multiple of 16 pixels.
std::string lbm(std::uint16_t w, std::uint16_t h) {
  const std::string header = be16(w) + be16(h) + std::string(4, '\0') + "\x08" + std::string(5, '\0') + "\x0a\x0b" +
                             be16(w) + be16(h);
  const std::string chunks = "BMHD" + be32(20) + header + "CMAP" + be32(768) + std::string(768, '\x7f') + "BODY" +
                             be32((w + 15) / 16 * 16 * h) + std::string((w + 15) / 16 * 16 * h, '\x01');
  return "FORM" + be32(4 + chunks.size()) + "PBM " + chunks;
}
// A PNG whose header states w x h, with one tiny block of pixel data; no
// checksum is right, which the header check does not read.
std::string pngHeader(std::uint32_t w, std::uint32_t h) {
  return std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + be32(w) + be32(h) + std::string("\x08\x02\0\0\0", 5) +
         std::string(4, '\0');
}
std::string webpCanvas(std::uint32_t w, std::uint32_t h) {
  const std::string chunk =
      "VP8X" + le32(10) + std::string(4, '\0') + le32(w - 1).substr(0, 3) + le32(h - 1).substr(0, 3);
  return "RIFF" + le32(4 + chunk.size()) + "WEBP" + chunk;
}
// Headers alone, as small as the library takes them for their format.
std::string gif(std::uint16_t w, std::uint16_t h) {
  return "GIF89a" + le16(1) + le16(1) + std::string(3, '\0') + "," + le16(0) + le16(0) + le16(w) + le16(h) +
         std::string(1, '\0');
}
std::string tiff(std::uint32_t w, std::uint32_t h) {
  return "II*" + std::string(1, '\0') + le32(8) + le16(2) + le16(256) + le16(4) + le32(1) + le32(w) + le16(257) +
         le16(3) + le32(1) + le32(h) + le32(0);
}
std::string pcx(std::uint16_t w, std::uint16_t h) {
  return "\x0a\x05\x01\x08" + le16(0) + le16(0) + le16(w - 1) + le16(h - 1) + std::string(116, '\0');
}
std::string tga(std::uint16_t w, std::uint16_t h) {
  return std::string("\0\0\x02", 3) + std::string(9, '\0') + le16(w) + le16(h) + "\x20\x08";
}
std::string xpm(std::uint32_t w, std::uint32_t h) {
  return "/* XPM */\nstatic char *p[] = {\n\"" + std::to_string(w) + " " + std::to_string(h) + " 1 1\",\n";
}

// A 24-bit BMP stored top down: its header states the height as -h. Its rows
// only when `pixels`.
std::string bmpTopDown(std::uint32_t w, std::uint32_t h, bool pixels = true) {
  const std::uint32_t row = (w * 3 + 3) / 4 * 4;
  const std::string rows = pixels ? std::string(row * h, '\x5a') : std::string();
  return "BM" + le32(54 + static_cast<std::uint32_t>(rows.size())) + le32(0) + le32(54) + le32(40) + le32(w) +
         le32(static_cast<std::uint32_t>(-static_cast<std::int64_t>(h))) + le16(1) + le16(24) + le32(0) +
         le32(static_cast<std::uint32_t>(rows.size())) + le32(2835) + le32(2835) + le32(0) + le32(0) + rows;
}

// One entry whose bitmap states w x 2h: the picture above its mask.
std::string icon(std::uint32_t w, std::uint32_t h) {
  const std::string bitmap = le32(40) + le32(w) + le32(2 * h) + le16(1) + le16(32) + std::string(24, '\0');
  return le16(0) + le16(1) + le16(1) + std::string(4, '\0') + le16(1) + le16(32) + le32(bitmap.size()) + le32(22) +
         bitmap;
}

// Pictures written into a folder of the test's own: by ImageMagick's convert
// (a gradient of the given size) or as bytes.
class PictureHeaderTest : public ::testing::Test {
 protected:
  fs::path root = fs::temp_directory_path() / ("gs_header_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());

  void SetUp() override { fs::create_directories(root); }
  void TearDown() override { fs::remove_all(root); }

  std::string path(const std::string& name) const { return (root / name).string(); }

  // `format` names ImageMagick's coder ("bmp2"), or is empty for the name's extension.
  void convert(const std::string& name, int w, int h, const std::string& options, const std::string& format = "") {
    const std::string out = (format.empty() ? "" : format + ":") + path(name);
    const std::string command = "convert -size " + std::to_string(w) + "x" + std::to_string(h) +
                                " gradient:red-blue -depth 8 " + options + " '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  void write(const std::string& name, std::string_view bytes) const {
    std::ofstream(path(name), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void save(const std::string& name, int w, int h, const std::string& format) const {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(surface, nullptr);
    const int saved = format == "png"   ? IMG_SavePNG(surface, path(name).c_str())
                      : format == "jpg" ? IMG_SaveJPG(surface, path(name).c_str(), 90)
                                        : SDL_SaveBMP(surface, path(name).c_str());
    SDL_FreeSurface(surface);
    ASSERT_EQ(saved, 0) << SDL_GetError();
  }
  video::StatedSize stated(const std::string& name) const {
    SDL_RWops* file = SDL_RWFromFile(path(name).c_str(), "rb");
    EXPECT_NE(file, nullptr) << name;
    if (!file) return {};
    const video::StatedSize size = video::ReadStatedSize(file, video::PictureType(path(name)));
    SDL_RWclose(file);
    return size;
  }
};

long peakKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

// Each case is made by convert (a w x h gradient in the coder `format`, or in
// the name's extension, with `options`), or holds its `bytes`.
struct Picture {
  std::string name;
  std::int64_t w, h;
  std::string options = "", format = "", bytes = "";
};

// Every format a verse may hold states its size, and the library then loads it.
TEST_F(PictureHeaderTest, PicturesOfEveryFormatStateTheirSizeAndLoad) {
  const Picture pictures[] = {
      {"p.png", 37, 23},
      {"p.jpg", 37, 23},
      {"progressive.jpg", 37, 23, "-interlace plane"},
      {"p.gif", 37, 23},
      {"v5.bmp", 37, 23},
      {"v3.bmp", 37, 23, "", "bmp3"},
      {"core.bmp", 37, 23, "", "bmp2"},  // the 12-byte header of 16-bit sizes
      {"top-down.bmp", 37, 23, "", "", bmpTopDown(37, 23)},
      {"le.tiff", 37, 23},
      {"be.tiff", 37, 23, "-define tiff:endian=msb"},
      {"lossy.webp", 37, 23},
      {"lossless.webp", 37, 23, "-define webp:lossless=true"},
      {"alpha.webp", 37, 23, "-alpha set -channel A -evaluate set 50%"},  // extended, with a canvas
      {"p.pcx", 37, 23},
      {"p.pbm", 37, 23},
      {"p.pgm", 37, 23},
      {"p.ppm", 37, 23},
      {"plain.ppm", 37, 23, "-compress none"},
      {"p.tga", 37, 23},
      {"p.xpm", 37, 23},
      {"p.ico", 37, 23},
      {"p.qoi", 37, 23, "", "", qoi(37, 23)},
      {"p.xv", 37, 23, "", "", xv(37, 23)},
      {"p.lbm", 48, 23, "", "", lbm(48, 23)},
      {"comments.ppm", 37, 23, "", "", "P6\n# made by hand\n37 # wide\n23\n255\n" + std::string(37 * 23 * 3, 'U')},
  };
  for (const Picture& p : pictures) {
    SCOPED_TRACE(p.name);
    if (p.bytes.empty())
      convert(p.name, p.w, p.h, p.options, p.format);
    else
      write(p.name, p.bytes);
    const video::StatedSize size = stated(p.name);
    EXPECT_EQ(size.kind, Kind::Size);
    EXPECT_EQ(size.width, p.w);
    EXPECT_EQ(size.height, p.h);
    auto frame = video::loadFrame(path(p.name));
    ASSERT_TRUE(frame) << frame.error().text;
    EXPECT_EQ(frame->width, p.w);
    EXPECT_EQ(frame->height, p.h);
  }
}

// A small file whose header states a size beyond the bounds fails at once,
// before the library allocates a byte for its pixels.
TEST_F(PictureHeaderTest, PicturesBeyondTheBoundsFailBeforeDecoding) {
  // 20000 x 20000 in 68 bytes, every checksum right.
  const std::string tinyPng(
      "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x02\0\0\0\x6c\x12\xd1\x6e\0\0\0\x0bIDAT"
      "\x78\x9c\x63\x60\x60\0\0\0\x03\0\x01\xb8\xad\x3a\x63\0\0\0\0IEND\xae\x42\x60\x82",
      68);
  const Picture pictures[] = {
      {"png", 20000, 20000, "", "", tinyPng},
      {"square.png", 8192, 4097, "", "", pngHeader(8192, 4097)},  // each side within, the pixels not
      {"wide.png", 16385, 2, "png"},
      {"tall.jpg", 2, 16385, "jpg"},
      {"wide.bmp", 16385, 2, "bmp"},
      {"top-down.bmp", 16385, 20000, "", "", bmpTopDown(16385, 20000, false)},
      {"square-top-down.bmp", 8192, 4097, "", "", bmpTopDown(8192, 4097, false)},
      {"wide.gif", 16385, 2, "", "", gif(16385, 2)},
      {"tall.tiff", 2, 16385, "", "", tiff(2, 16385)},
      {"wide.pcx", 16385, 2, "", "", pcx(16385, 2)},
      {"tall.ppm", 2, 16385, "", "", "P6\n2 16385\n255\n"},
      {"wide.tga", 16385, 2, "", "", tga(16385, 2)},
      {"wide.xpm", 16385, 2, "", "", xpm(16385, 2)},
      {"canvas.webp", 20000, 20000, "", "", webpCanvas(20000, 20000)},
      {"icon.ico", 20000, 20000, "", "", icon(20000, 20000)},
      {"wide.qoi", 16385, 1, "", "", qoi(16385, 1)},
      {"square.xv", 30000, 30000, "", "", xv(30000, 30000, false)},
      {"square.lbm", 20000, 20000, "", "", lbm(16, 1).replace(20, 4, be16(20000) + be16(20000))},
  };
  // Beyond the converting tool's own limits: real pictures saved by SDL, in `options`' format.
  for (const Picture& p : pictures) {
    if (p.bytes.empty())
      save(p.name, static_cast<int>(p.w), static_cast<int>(p.h), p.options);
    else
      write(p.name, p.bytes);
  }
  const long before = peakKilobytes();
  for (const Picture& p : pictures) {
    SCOPED_TRACE(p.name);
    auto frame = video::loadFrame(path(p.name));
    ASSERT_FALSE(frame);
    EXPECT_EQ(frame.error().text, "Picture '" + path(p.name) + "' is too large: " + std::to_string(p.w) + " x " +
                                      std::to_string(p.h));
  }
  EXPECT_LT(peakKilobytes() - before, 64 * 1024);

  // At the bounds a picture is taken.
  write("largest.png", pngHeader(16384, 2048));
  SDL_RWops* file = SDL_RWFromFile(path("largest.png").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(video::CheckPictureHeader(file, path("largest.png")));
  SDL_RWclose(file);
}

TEST_F(PictureHeaderTest, PictureWhoseSizeCannotBeReadFails) {
  const Picture pictures[] = {
      {"cut.png", 0, 0, "", "", pngHeader(20, 20).substr(0, 20)},
      {"no-image.gif", 0, 0, "", "", "GIF89a" + le16(20) + le16(20) + std::string(3, '\0') + "!\xfe\x02hi\0;"},
      {"no-frame.jpg", 0, 0, "", "", "\xff\xd8\xff\xe0" + be16(4) + "hi\xff\xda" + be16(2) + "\xff\xd9"},
      {"no-size.tiff", 0, 0, "", "", "II*" + std::string(1, '\0') + le32(8) + le16(0) + le32(0)},
  };
  for (const Picture& p : pictures) {
    SCOPED_TRACE(p.name);
    write(p.name, p.bytes);
    auto frame = video::loadFrame(path(p.name));
    ASSERT_FALSE(frame);
    EXPECT_EQ(frame.error().text, "Cannot read the size of picture '" + path(p.name) + "'");
  }
}

// SVG is drawn at a size that its shapes may set, and the XCF reader takes
// memory by fields other than the size: neither reaches the library.
TEST_F(PictureHeaderTest, SvgAndXcfFail) {
  const std::string drawing = "an SVG drawing, whose size is known only once it is drawn";
  const std::string layered = "a GIMP XCF file, whose reader takes memory that its header does not state";
  struct Refused {
    std::string name, bytes, why;
  };
  const Refused refused[] = {
      {"drawing.png", R"(<svg width="10" height="10"><rect width="9000" height="9000"/></svg>)", drawing},
      // From "gimp xcf" on, an input found by fuzzing: 23296 x 196609 in 25 bytes.
      {"tiny.xcf", std::string("gimp xcf \x0a\0\0\0\0\0\0\x5b\0\0\x03\0\x01\0ND", 25), layered},
      // 4 x 4, with a colour map of 2^30 entries that the file does not hold.
      {"colours.xcf",
       std::string("gimp xcf file\0", 14) + be32(4) + be32(4) + be32(2) + be32(1) + be32(12) + be32(1 << 30) +
           std::string(64, '\x11'),
       layered},
  };
  const long before = peakKilobytes();
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.name);
    write(r.name, r.bytes);
    auto frame = video::loadFrame(path(r.name));
    ASSERT_FALSE(frame);
    EXPECT_EQ(frame.error().text, "Picture '" + path(r.name) + "' is " + r.why);
  }
  EXPECT_LT(peakKilobytes() - before, 64 * 1024);
}

// The library takes a file whose path ends in ".tga", in any case, for TGA,
// and any other by its content alone.
TEST_F(PictureHeaderTest, TgaIsToldByTheExtensionAndTheRestByContent) {
  const std::string bytes = tga(16385, 2);
  for (const char* name : {"wide.TGA", "verse.tga"}) {
    write(name, bytes);
    EXPECT_EQ(stated(name).width, 16385) << name;
  }
  write("wide.png", bytes);
  EXPECT_EQ(stated("wide.png").kind, Kind::None);
  auto other = video::loadFrame(path("wide.png"));
  ASSERT_FALSE(other);
  EXPECT_EQ(other.error().text, "Unsupported image format");
}

// The header is read from where the file stands, and the file is left there.
TEST(PictureHeader, ReadsFromAndLeavesTheCurrentPlace) {
  const std::string bytes = "junk" + pngHeader(640, 360);
  SDL_RWops* file = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_NE(file, nullptr);
  SDL_RWseek(file, 4, RW_SEEK_SET);
  const video::StatedSize size = video::ReadStatedSize(file, "png");
  EXPECT_EQ(size.kind, Kind::Size);
  EXPECT_EQ(size.width, 640);
  EXPECT_EQ(size.height, 360);
  EXPECT_EQ(SDL_RWtell(file), 4);
  SDL_RWclose(file);
}
