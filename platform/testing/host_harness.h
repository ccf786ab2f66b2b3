// The headless harness: runs the real device host and main loop on the scripted desktop.
//
//   ScriptedDesktop desktop;
//   desktop.injectKeyTap(3, 5, -5);            // fire pressed at frame 3, released at frame 5
//   HostRun run = runHost(desktop, makeMyMIDlet, 20, "/tmp/screen.png");
//   EXPECT_EQ(run.framesPresented, 20u);
//
// A frame is one present of the back buffer. The run ends with the quit event at the given frame
// (or when the MIDlet ends the application first); the last frame presented is written to the PNG
// when a path is given, and stays readable through desktop.lastFrame().
#pragma once

#include <cstdint>

#include "platform/desktop/scripted_desktop.h"
#include "platform/midlet.h"

struct HostRun {
  bool started = false;     // the host's start-up succeeded
  bool quitEvent = false;   // the run ended through the quit event (not by the MIDlet)
  uint32_t framesPresented = 0;
  bool pngWritten = false;
};

// The program folder the harness gives the host by default: where the build puts the game and
// its data.bar (the tests' working folder).
const char* harnessProgramFolder();

HostRun runHost(ScriptedDesktop& desktop, MIDletFactory factory, uint32_t frames,
                const char* pngPath = nullptr);
