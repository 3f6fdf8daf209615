// Loaded ahead of GStreamer into the media tests, this makes a rare meeting of two threads happen
// on every open: the decoder's streaming thread, having linked a new file's sound or picture
// output into the pipeline, waits before setting that output to PAUSED, and the main thread's next
// seek waits (a second at most) until the streaming thread is in that gap. A player that lets the
// decoder run while it still sends the new file's first seek is caught there.
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

std::atomic<bool> inGap{false};

bool onMainThread() { return syscall(SYS_gettid) == getpid(); }

// GStreamer comes into the process with the multimedia plugin, in the plugin's own namespace;
// a lookup through it also finds GLib.
void *gst(const char *symbol) {
  static void *library = dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_GLOBAL);
  return library ? dlsym(library, symbol) : nullptr;
}

bool isOutput(void *element) {
  static auto nameOf = reinterpret_cast<char *(*)(void *)>(gst("gst_object_get_name"));
  static auto release = reinterpret_cast<void (*)(void *)>(gst("g_free"));
  char *name = nameOf(element);
  const bool output = name && (std::strcmp(name, "audioOutput") == 0 || std::strcmp(name, "videoOutput") == 0);
  release(name);
  return output;
}

} // namespace

extern "C" {

int gst_element_set_state(void *element, int state) {
  static auto real = reinterpret_cast<int (*)(void *, int)>(gst("gst_element_set_state"));
  constexpr int paused = 3;
  if (state == paused && !onMainThread() && isOutput(element)) {
    inGap = true;
    usleep(400000);
  }
  return real(element, state);
}

int gst_element_seek(void *element, double rate, int format, int flags, int startType, int64_t start, int stopType,
                     int64_t stop) {
  static auto real = reinterpret_cast<int (*)(void *, double, int, int, int, int64_t, int, int64_t)>(gst("gst_element_seek"));
  if (onMainThread()) {
    for (int i = 0; i < 100 && !inGap; ++i)
      usleep(10000);
    inGap = false;
  }
  return real(element, rate, format, flags, startType, start, stopType, stop);
}
}
