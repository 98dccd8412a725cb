// FFmpeg is not built with ThreadSanitizer: its reference counts and its
// decoder threads synchronise through atomics and locks the sanitizer does not
// see, so allocations made and freed inside it would be reported as races.
// Races in this project's own code are still reported.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libavcodec.so\n"
         "called_from_lib:libavutil.so\n"
         "called_from_lib:libswscale.so\n"
         "called_from_lib:libavformat.so\n";
}
