// The headless harness around the device host.
#include "platform/testing/host_harness.h"

#include <unistd.h>

#include <string>

#include "platform/device_host.h"

namespace {

// Runs a device host on a scripted desktop and turns the way it ended into a HostRun. The exit
// handler throws QuitSignal, which unwinds out of the host's main loop into the catch in runHost;
// a run that returns normally leaves quitEvent false.
struct QuitSignal {};

[[noreturn]] void returnToHarness(int) { throw QuitSignal{}; }

}  // namespace

const char* harnessProgramFolder() {
  static std::string folder;
  if (folder.empty()) {
    char buffer[4096];
    folder = getcwd(buffer, sizeof buffer) ? std::string(buffer) + "/" : std::string("./");
  }
  return folder.c_str();
}

HostRun runHost(ScriptedDesktop& desktop, MIDletFactory factory, uint32_t frames, const char* pngPath) {
  HostRun result;
  if (desktop.programFolder().empty()) desktop.setProgramFolder(harnessProgramFolder());
  desktop.quitAtFrame(frames);
  setMIDletFactory(factory);
  DeviceHost::setExitHandler(returnToHarness);
  {
    DeviceHost host(desktop);
    try {
      if (host.init()) {
        result.started = true;
        host.run();
      }
    } catch (const QuitSignal&) {
      result.quitEvent = true;
    }
  }
  // The inner block has already destroyed the host, so its destructor still ran with the exit
  // handler and factory set.
  DeviceHost::setExitHandler(nullptr);
  setMIDletFactory(nullptr);
  result.framesPresented = desktop.presentedFrames();
  if (pngPath && desktop.presentedFrames() > 0) result.pngWritten = desktop.writeLastFrame(pngPath);
  return result;
}
