#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

// Tiny clips made with the ffmpeg tool in a folder of their own, once per
// test program. Solid clips are painted red 0x30, green 0x80, blue 0xc0.
class ClipFixtures {
 public:
  static const ClipFixtures& Get() {
    static const ClipFixtures fixtures;
    return fixtures;
  }
  ~ClipFixtures() { std::filesystem::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  ClipFixtures() : dir_(std::filesystem::temp_directory_path() / ("gs_clips_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir_);
    // Painted straight in BGRA, so the raw clip holds the exact colour.
    const std::string solid = "-f lavfi -i color=c=0x3080c0:size=64x36:rate=25,format=bgra";
    const std::string pattern = "-f lavfi -i testsrc2=size=64x36:rate=25";
    const std::string h264 = "-c:v libx264 -preset ultrafast -pix_fmt yuv420p";
    make(solid + " -frames:v 5 -c:v rawvideo -pix_fmt bgra solid.avi");
    make(solid + " -frames:v 5 " + h264 + " solid.mp4");
    make(pattern + " -frames:v 5 " + h264 + " count.mp4");
    make(pattern + " -frames:v 5 " + h264 + " nocount.mkv");
    make(pattern + " -frames:v 80 " + h264 + " long.mp4");
    make("-i " + path("long.mp4") + " -c copy -f h264 bare.h264");
    make("-f lavfi -i testsrc2=size=320x180:rate=25 -frames:v 400 " + h264 + " cancel.mp4");
    make("-f lavfi -i sine=frequency=440:duration=0.2 audio.wav");
    make(pattern + " -frames:v 3 " + h264 + " -f mpegts big.ts");
    make("-f lavfi -i testsrc2=size=32x18:rate=25 -frames:v 3 " + h264 + " -f mpegts small.ts");
    concat({"big.ts", "small.ts"}, "resized.ts");
    truncate("count.mp4", "truncated.mp4");
    std::ofstream(dir_ / "remote.ffconcat") << "ffconcat version 1.0\nfile 'http://127.0.0.1:9/clip.mp4'\n";
  }

  void make(const std::string& args) const {
    const std::string cmd = "cd '" + dir_.string() + "' && ffmpeg -loglevel error -y " + args;
    if (std::system(cmd.c_str()) != 0) std::abort();
  }
  void concat(std::initializer_list<std::string> parts, const std::string& out) const {
    std::ofstream joined(dir_ / out, std::ios::binary);
    for (const auto& part : parts) joined << std::ifstream(dir_ / part, std::ios::binary).rdbuf();
  }
  void truncate(const std::string& in, const std::string& out) const {
    std::filesystem::copy_file(dir_ / in, dir_ / out, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(dir_ / out, std::filesystem::file_size(dir_ / in) / 2);
  }

  std::filesystem::path dir_;
};
