// Program entry: one instance, the desktop, the device host.
#include <cstdlib>
#include <new>

#include "game/framework/game_midlet.h"
#include "game/framework/static_init.h"
#include "game/screens/menus.h"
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
  cGameMenus::installMenus();
  DeviceHost host(desktop);
  if (!host.init()) return EXIT_FAILURE;
  host.run();
  return EXIT_SUCCESS;
}
