# Sourced by the benchmarks that drive the player on the full demo, with
# `root` and `build` set: makes the demo when missing, names the player and the
# frame-trace probe, and loads the window tests' helpers.
"$root/tools/make-demo.sh" "$build/bench/demo" >/dev/null
player="$build/glimmerstray"
demo="$build/bench/demo"
probe="$build/bench/libgs_frame_trace_probe.so"
source "$root/tests/e2e/lib.sh"
source "$root/tests/e2e/demo_screens.sh"
trace="$e2e_work/trace.txt"
