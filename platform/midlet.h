// The MIDlet base class: the application's life cycle and its properties from "app.jad".
#pragma once

#include "runtime/object.h"

class java_util_Hashtable;
class String;

class javax_microedition_midlet_MIDlet : public Object {
 public:
  static constexpr jint kClassId = kClass_javax_microedition_midlet_MIDlet;
  explicit javax_microedition_midlet_MIDlet(jint classId = kClassId) : Object(classId) {}

  // slots 6 to 8, supplied by the application's MIDlet
  virtual void startApp() {}
  virtual void pauseApp() {}
  virtual void destroyApp(jboolean unconditional) {}

  // The base constructor: the properties of "app.jad", one per line of a key, a colon and a
  // value (LF or CR LF endings; the split is at the line's first ':'; key and value trimmed).
  // Lines without a ':' and blank lines carry no property and are passed over.
  static void init(javax_microedition_midlet_MIDlet* self);
  // The property's value, or null.
  static String* getAppProperty(javax_microedition_midlet_MIDlet* self, String* key);
  // Ends the application: the host's main loop stops after its current pass.
  static void notifyDestroyed(javax_microedition_midlet_MIDlet* self);

  java_util_Hashtable* m_appProperties{};
};

// The whole text of the resource "app.jad" (one character per byte), or null.
String* readAppDescriptor();

// Makes the application's MIDlet: allocates it, stores it where the collector sees it, and runs its
// constructor. The program installs the game's factory before the host starts.
using MIDletFactory = javax_microedition_midlet_MIDlet* (*)();
void setMIDletFactory(MIDletFactory factory);
MIDletFactory midletFactory();
