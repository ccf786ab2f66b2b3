// Display, Displayable and Canvas: the user-interface contract the game is written against.
//
// One Displayable is current at a time (kept in the RuntimeContext, a collector root); the host
// sends it paint, key, pen, show and hide calls. A Canvas paints synchronously: repaint paints one
// frame into the screen image and puts it on the screen before it returns.
#pragma once

#include "runtime/object.h"

class javax_microedition_lcdui_Graphics;
class javax_microedition_midlet_MIDlet;

class javax_microedition_lcdui_Displayable : public Object {
 public:
  static constexpr jint kClassId = kClass_javax_microedition_lcdui_Displayable;
  explicit javax_microedition_lcdui_Displayable(jint classId = kClassId) : Object(classId) {}

  // slots 6 to 16
  virtual jint getWidth();
  virtual jint getHeight();
  virtual void sizeChanged(jint w, jint h) {}
  virtual void keyPressed(jint keyCode) {}
  virtual void keyReleased(jint keyCode) {}
  virtual void pointerPressed(jint x, jint y) {}
  virtual void pointerReleased(jint x, jint y) {}
  virtual void pointerDragged(jint x, jint y) {}
  virtual void showNotify() {}
  virtual void hideNotify() {}
  virtual void paint(javax_microedition_lcdui_Graphics* g) {}
};

class javax_microedition_lcdui_Canvas : public javax_microedition_lcdui_Displayable {
 public:
  static constexpr jint kClassId = kClass_javax_microedition_lcdui_Canvas;
  explicit javax_microedition_lcdui_Canvas(jint classId = kClassId)
      : javax_microedition_lcdui_Displayable(classId) {}

  // Paints one frame into the screen image and presents it at once (also with no Displayable
  // current: the unchanged back buffer is presented).
  static void repaint(javax_microedition_lcdui_Canvas* canvas);
};

class javax_microedition_lcdui_Display : public Object {
 public:
  static constexpr jint kClassId = kClass_javax_microedition_lcdui_Display;
  explicit javax_microedition_lcdui_Display(jint classId = kClassId) : Object(classId) {}

  // A new Display on every call; all share the one current Displayable.
  static javax_microedition_lcdui_Display* getDisplay(javax_microedition_midlet_MIDlet* midlet);
  // Makes the Displayable current; nothing else happens (no showNotify, no repaint).
  static void setCurrent(javax_microedition_lcdui_Display* display,
                         javax_microedition_lcdui_Displayable* displayable);
  static javax_microedition_lcdui_Displayable* getCurrent(javax_microedition_lcdui_Display* display);
};

// The paint step of repaint: resets the screen Graphics (no translation, whole-screen clip, colour
// 0xFFFFFF), paints the current Displayable, counts the frame and runs the periodic collection
// after 200 painted frames.
void paintFrame();

// Key, pen and show/hide calls on the current Displayable; nothing when none is current.
void sendKeyPressed(jint keyCode);
void sendKeyReleased(jint keyCode);
void sendPointerPressed(jint x, jint y);
void sendPointerReleased(jint x, jint y);
void sendPointerDragged(jint x, jint y);
void sendShowNotify();
void sendHideNotify();
