#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

// Tiny clips made with the ffmpeg tool in a folder of their own, each on its
// first request, so a test program makes only the clips it uses. Solid clips
// are painted red 0x30, green 0x80, blue 0xc0. A name without a recipe
// ("missing.mp4") names a file that does not exist.
class ClipFixtures {
 public:
  static const ClipFixtures& Get() {
    static const ClipFixtures fixtures;
    return fixtures;
  }
  ~ClipFixtures() { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const {
    std::lock_guard lock(mutex_);
    ensure(name);
    return (dir_ / name).string();
  }

  // Lets a reader blocked opening the pipe at `path` go on, to end a test that
  // failed: a writer opens it and closes it at once, so the reader sees its end.
  static void releasePipe(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  }

 private:
  ClipFixtures() : dir_(std::filesystem::temp_directory_path() / ("gs_clips_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir_);
    // Painted straight in BGRA, so the raw clip holds the exact colour.
    const std::string solid = "-f lavfi -i color=c=0x3080c0:size=64x36:rate=25,format=bgra";
    const std::string pattern = "-f lavfi -i testsrc2=size=64x36:rate=25";
    const std::string h264 = "-c:v libx264 -preset ultrafast -pix_fmt yuv420p";
    recipe("solid.avi", [=, this] { make(solid + " -frames:v 5 -c:v rawvideo -pix_fmt bgra solid.avi"); });
    recipe("solid.mp4", [=, this] { make(solid + " -frames:v 5 " + h264 + " solid.mp4"); });
    recipe("count.mp4", [=, this] { make(pattern + " -frames:v 5 " + h264 + " count.mp4"); });
    recipe("nocount.mkv", [=, this] { make(pattern + " -frames:v 5 " + h264 + " nocount.mkv"); });
    recipe("long.mp4", [=, this] { make(pattern + " -frames:v 80 " + h264 + " long.mp4"); });
    recipe("bare.h264", [=, this] { make("-i " + pathHeld("long.mp4") + " -c copy -f h264 bare.h264"); });
    recipe("cancel.mp4",
           [=, this] { make("-f lavfi -i testsrc2=size=320x180:rate=25 -frames:v 400 " + h264 + " cancel.mp4"); });
    recipe("audio.wav", [=, this] { make("-f lavfi -i sine=frequency=440:duration=0.2 audio.wav"); });
    recipe("big.ts", [=, this] { make(pattern + " -frames:v 3 " + h264 + " -f mpegts big.ts"); });
    recipe("small.ts", [=, this] {
      make("-f lavfi -i testsrc2=size=32x18:rate=25 -frames:v 3 " + h264 + " -f mpegts small.ts");
    });
    recipe("resized.ts", [this] { concat({"big.ts", "small.ts"}, "resized.ts"); });
    recipe("truncated.mp4", [this] { truncate("count.mp4", "truncated.mp4"); });
    recipe("remote.ffconcat", [this] {
      std::ofstream(dir_ / "remote.ffconcat") << "ffconcat version 1.0\nfile 'http://127.0.0.1:9/clip.mp4'\n";
    });
    // The same ten frames at 25 per second in containers with and without a
    // frame count, and one (Ogg) without an average frame rate. The hue turns
    // so that every frame differs: Theora leaves out frames that repeat.
    const std::string ten = "-f lavfi -i testsrc2=size=64x36:rate=25,hue=H=2*PI*t -frames:v 10";
    recipe("ten.mp4", [=, this] { make(ten + " " + h264 + " ten.mp4"); });
    recipe("ten.mkv", [=, this] { make(ten + " " + h264 + " ten.mkv"); });
    recipe("ten.ogv", [=, this] { make(ten + " -c:v libtheora ten.ogv"); });
    // Five frames in AVI whose header claims 2^31 - 1 of them.
    recipe("bogus_count.avi", [=, this] {
      make(pattern + " -frames:v 5 -c:v mpeg4 bogus_count.avi");
      claimFrames("bogus_count.avi", 0x7fffffff);
    });
    recipe("pipe.mp4", [this] { mkfifo((dir_ / "pipe.mp4").c_str(), 0600); });
    recipe("folder.mp4", [this] { std::filesystem::create_directory(dir_ / "folder.mp4"); });
  }

  void recipe(const std::string& name, std::function<void()> makeIt) { recipes_[name] = std::move(makeIt); }

  // Called with the mutex held; recipes may ask for the clips they build on.
  void ensure(const std::string& name) const {
    const auto found = recipes_.find(name);
    if (found == recipes_.end() || !made_.insert(name).second) return;
    found->second();
  }
  std::string pathHeld(const std::string& name) const {
    ensure(name);
    return (dir_ / name).string();
  }

  void make(const std::string& args) const {
    const std::string cmd = "cd '" + dir_.string() + "' && ffmpeg -loglevel error -nostdin -y " + args;
    if (std::system(cmd.c_str()) != 0) std::abort();
  }
  void concat(std::initializer_list<std::string> parts, const std::string& out) const {
    std::ofstream joined(dir_ / out, std::ios::binary);
    for (const auto& part : parts) joined << std::ifstream(pathHeld(part), std::ios::binary).rdbuf();
  }
  void truncate(const std::string& in, const std::string& out) const {
    std::filesystem::copy_file(pathHeld(in), dir_ / out, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(dir_ / out, std::filesystem::file_size(dir_ / in) / 2);
  }
  // Writes `frames` into the length field of an AVI file's first stream header.
  void claimFrames(const std::string& name, std::uint32_t frames) const {
    std::fstream file(dir_ / name, std::ios::in | std::ios::out | std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto header = bytes.find("strh");
    if (header == std::string::npos) std::abort();
    // Tag and size, then type, handler, flags, priority and language,
    // initial frames, scale, rate and start come before the length.
    file.seekp(static_cast<std::streamoff>(header + 40));
    const char le[4] = {static_cast<char>(frames), static_cast<char>(frames >> 8), static_cast<char>(frames >> 16),
                        static_cast<char>(frames >> 24)};
    file.write(le, 4);
  }

  std::filesystem::path dir_;
  std::map<std::string, std::function<void()>> recipes_;
  mutable std::set<std::string> made_;
  mutable std::mutex mutex_;  // guards made_ and the making
};
