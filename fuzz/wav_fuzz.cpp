// Fuzz target: WAV sounds, read by a sound player as the game reads its sounds (header at
// realize, samples at prefetch and again after a deallocate), played through the mixer and
// closed. The input is the WAV file.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_runtime.h"
#include "platform/desktop/wave_out.h"
#include "platform/player.h"
#include "runtime/byte_array_stream.h"

namespace {

WaveOut g_device;

void mix(size_t frames) {
  int16_t out[2 * 512];
  while (frames > 0) {
    size_t n = frames < 512 ? frames : 512;
    g_device.render(out, n);
    frames -= n;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::startRuntime();
  g_device.startOutput(22050);
  setWaveOutDevice(&g_device);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteArray* bytes = fuzz::newByteArrayOf(data, size);
  java_io_ByteArrayInputStream* in = bytes ? newByteArrayInputStream(bytes) : nullptr;
  MediaPlayer* p = javax_microedition_media_Manager::createPlayer(in, fuzz::newString("audio/x-wav"));
  if (p) {
    p->realize();
    p->getDuration();
    p->setLoopCount(2);
    p->prefetch();
    p->setLevel(60);
    p->start();
    mix(700);
    p->setMute(1);
    p->stop();
    p->deallocate();
    p->setMute(0);
    p->start();
    mix(300);
    p->getMediaTime();
    p->close();
  }
  fuzz::endInput();
  return 0;
}
