// What the screens share among their own files: the box text preparation, the guard against a
// second box, and the neighbours' operations the screens call (soft keys, the open menu, the menu
// transition) in the form the screens use them.
#pragma once

#include "runtime/jtypes.h"

class String;

// The transition time at which the box band covers the whole width.
inline constexpr jint kBoxBandFullMs = 200;

namespace screenSupport {

// While a box is up a new one is refused (logged): the open box keeps its caller's answer.
bool refuseSecondBox(const char* opener, jint textId);
// The common opener steps: text id, the game text, wrapped to the box width and measured with the
// box font (s_msgFont), a repaint asked for.
void prepareBoxText(jint textId);
// text wrapped to the box's text width in the box font; its height into height.
String* wrapForBox(String* text, jint* height);

// Runs the screen's 200 ms menu transition; with apply its pending action is carried out when it
// ends. Answers whether a phase ended.
bool updateMenuTransition(jboolean apply);
void setSoftKeys(jint left, jint right, jboolean overDialog);
// Opens menu screen (menu, screen); the selection comes back from the menu's remembered one.
void openMenuScreen(jint menu, jint screen);
// The open screen's update.
void updateMenuScreen();
// The selection is remembered for menu.
void rememberSelection(jint menu);
// The selected item of the open list, its disabled bits cleared; -1 without one.
jint selectedItem();

}  // namespace screenSupport
