// Fuzz target: a layout pack entry, read as the templates and as screen 1, the player slots
// numbered, the screen opened with the main menu's list, updated and painted. The input is the
// entry.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_runtime.h"
#include "game/screens/menus.h"
#include "runtime/array.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::startRuntime();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StaticClass* s = getStatics();
  s->s_screenWidth = 480;
  s->s_screenHeight = 800;
  ByteArray* bytes = fuzz::newByteArrayOf(data, size);
  cGameMenus::createLayoutTables();
  cGameMenus::parseLayoutTemplates(bytes);
  cGameMenus::parseScreenLayouts(1, bytes);
  cGameMenus::assignLayoutPlayerSlots();
  cGameMenus::createGroupPlayers(0);
  cGameMenus::createScreenPlayers(1);
  cGameMenus::openMenuScreen(MENU_MAIN, 1);
  cGameMenus::updateMenuScreen();
  cGameMenus::paintMenuScreen(-1);
  cGameMenus::paintTemplateState(1, 240, 400, 4, nullptr, 1, -1, -1);
  cGameMenus::lastListElement(1);
  s->s_screenLayouts = nullptr;
  s->s_layoutTemplates = nullptr;
  s->s_layoutPlayers = nullptr;
  return 0;
}
