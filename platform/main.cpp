// Program entry: one instance, the desktop, the device host.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "game/framework/game_midlet.h"
#include "game/framework/startup_check.h"
#include "game/framework/static_init.h"
#include "game/screens/screens.h"
#include "game/sprites/game_sounds.h"
#include "platform/desktop/sdl_desktop.h"
#include "platform/device_host.h"
#include "runtime/exception.h"
#include "runtime/resources.h"

int main(int, char**) {
  std::set_new_handler(outOfStoreHandler);
  SdlDesktop desktop;
  // A second start leaves the running game alone.
  if (!desktop.claimSingleInstance(kWindowTitle)) return EXIT_SUCCESS;
  setGameStaticInitializers(runGameStaticInitializersBeforeLibrary, runGameStaticInitializersAfterLibrary);
  setMIDletFactory(newGameMIDlet);
  cGameSounds::installFrameworkHooks();
  cGameScreens::installScreens();
  // What the game cannot run without is read before the window opens: without it the player
  // would get a black window or a menu that nothing leads out of.
  std::string problem;
  if (!checkStartupData(desktop.programFolder(), &problem)) {
    std::fprintf(stderr, "zintara2 cannot start: %s. The game's data is made by its build; see %s\n",
                 problem.c_str(), ZT_README_PATH);
    return EXIT_FAILURE;
  }
  DeviceHost host(desktop);
  if (!host.init()) return EXIT_FAILURE;
  host.run();
  return EXIT_SUCCESS;
}
