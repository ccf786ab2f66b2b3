// Display, Displayable, Canvas and the frame's paint step.
#include "platform/display.h"

#include "runtime/log.h"

#include "platform/device_host.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "runtime/object_manager.h"
#include "runtime/runtime_context.h"

namespace {

// A collection runs after this many painted frames, bounding the garbage between the game's own
// requests.
constexpr jint kFramesPerCollection = 200;

// Null stands for both no runtime and nothing current, so callers need just one test before they
// call through the pointer.
javax_microedition_lcdui_Displayable* current() {
  RuntimeContext* rt = getRuntime();
  return rt ? static_cast<javax_microedition_lcdui_Displayable*>(rt->m_currentDisplayable) : nullptr;
}

javax_microedition_lcdui_Image* screenImage() {
  RuntimeContext* rt = getRuntime();
  return rt ? static_cast<javax_microedition_lcdui_Image*>(rt->m_screenImage) : nullptr;
}

}  // namespace

// The size is that of the shared screen image, not of this object, and is 0 while there is no
// runtime or image. A subclass may override it, but paintFrame reads the image itself, so an
// override does not change the clip.
jint javax_microedition_lcdui_Displayable::getWidth() {
  javax_microedition_lcdui_Image* image = screenImage();
  return image ? image->m_width : 0;
}

jint javax_microedition_lcdui_Displayable::getHeight() {
  javax_microedition_lcdui_Image* image = screenImage();
  return image ? image->m_height : 0;
}

javax_microedition_lcdui_Display* javax_microedition_lcdui_Display::getDisplay(
    javax_microedition_midlet_MIDlet*) {
  return newObject<javax_microedition_lcdui_Display>();
}

void javax_microedition_lcdui_Display::setCurrent(javax_microedition_lcdui_Display*,
                                                  javax_microedition_lcdui_Displayable* displayable) {
  // A null displayable is stored too: painting is then skipped and the send functions do nothing.
  // Without a runtime the request is dropped.
  if (RuntimeContext* rt = getRuntime()) rt->m_currentDisplayable = displayable;
}

javax_microedition_lcdui_Displayable* javax_microedition_lcdui_Display::getCurrent(
    javax_microedition_lcdui_Display*) {
  return current();
}

void paintFrame() {
  RuntimeContext* rt = getRuntime();
  if (!rt) return;
  auto* g = static_cast<javax_microedition_lcdui_Graphics*>(rt->m_screenGraphics);
  javax_microedition_lcdui_Image* image = screenImage();
  jint w = image ? image->m_width : 0;
  jint h = image ? image->m_height : 0;
  if (javax_microedition_lcdui_Displayable* d = current(); d && g) {
    // translate adds to the present offset, so an offset of (5, 3) needs (-5, -3) to return to 0.
    // This comes before setClip, whose coordinates are relative to the translated origin.
    g->translate(-g->getTranslateX(), -g->getTranslateY());
    g->setClip(0, 0, w, h);
    g->setColor(0xFFFFFF);
    d->paint(g);
    logNewFrame();
    // The count is raised before the test: frames 1 to 200 pass, frame 201 collects and sets it
    // back to 0.
    if (++rt->m_paintedFrames > kFramesPerCollection) {
      if (rt->m_objectManager) rt->m_objectManager->gc(rt->m_gcWanted ? kGcPeriodicWanted : kGcPeriodic);
      rt->m_paintedFrames = 0;
    }
    // Cleared on each painted frame, whether or not a collection ran; the choice of reason above
    // must read it first.
    rt->m_gcWanted = 0;
  }
  // The paint may have been cut short by a pending exception or left any clip behind.
  if (g) g->setClip(0, 0, w, h);
}

void javax_microedition_lcdui_Canvas::repaint(javax_microedition_lcdui_Canvas*) {
  paintFrame();
  if (DeviceHost* host = DeviceHost::getInstance()) host->presentBackBuffer();
}

void sendKeyPressed(jint keyCode) {
  // The current object is looked up afresh on each call, so after a handler calls setCurrent the
  // next event goes to the new one.
  if (auto* d = current()) d->keyPressed(keyCode);
}
void sendKeyReleased(jint keyCode) {
  if (auto* d = current()) d->keyReleased(keyCode);
}
void sendPointerPressed(jint x, jint y) {
  if (auto* d = current()) d->pointerPressed(x, y);
}
void sendPointerReleased(jint x, jint y) {
  if (auto* d = current()) d->pointerReleased(x, y);
}
void sendPointerDragged(jint x, jint y) {
  if (auto* d = current()) d->pointerDragged(x, y);
}
void sendShowNotify() {
  if (auto* d = current()) d->showNotify();
}
void sendHideNotify() {
  if (auto* d = current()) d->hideNotify();
}
