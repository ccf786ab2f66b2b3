// The MIDlet base class and the application descriptor.
#include "platform/midlet.h"

#include "platform/device_host.h"
#include "platform/file.h"
#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/hashtable.h"
#include "runtime/resources.h"
#include "runtime/string.h"

namespace {
// Stays null until setMIDletFactory runs; main installs the factory before it creates the
// DeviceHost.
MIDletFactory g_factory = nullptr;
}

void setMIDletFactory(MIDletFactory factory) { g_factory = factory; }
MIDletFactory midletFactory() { return g_factory; }

// Gives null when the resource cannot be opened or read, while an empty descriptor can still give
// an empty string; init treats both as no properties.
String* readAppDescriptor() {
  String* name = newStringFromCString("app.jad");
  java_io_InputStream* in = name ? openResource(name) : nullptr;
  if (!in) return nullptr;
  ByteArray* bytes = readAllBytes(in);
  in->close();
  // Drops whatever exception reading or closing left, so a failed read shows only as a null
  // result.
  clearPendingException();
  if (!bytes) return nullptr;
  String* text = newObject<String>();
  if (text) String::initFromBytes(text, bytes);
  return text;
}

// The table is made before the descriptor is read, so without a descriptor it exists but is empty.
// A key that occurs twice keeps its later value.
void javax_microedition_midlet_MIDlet::init(javax_microedition_midlet_MIDlet* self) {
  registerRefFields(self, {&self->m_appProperties});
  self->m_appProperties = newHashtable(16);
  String* text = readAppDescriptor();
  if (!text || text->length() == 0 || !self->m_appProperties) return;
  jint length = text->length();
  jint pos = 0;
  while (pos < length) {
    jint end = text->indexOfChar('\n', pos);
    if (end < 0) end = length;
    jint colon = text->indexOfChar(':', pos);
    // The search for ':' does not stop at the line's end. In "no colon here\nKey: v" the first
    // line ends at 13 and the colon found is at 17, so that line is passed over.
    if (colon >= 0 && colon < end) {
      jint valueEnd = end;
      if (valueEnd > colon + 1 && text->charAt(valueEnd - 1) == '\r') valueEnd--;
      String* key = text->substring(pos, colon);
      String* keyTrimmed = key ? key->trim() : nullptr;
      String* value = text->substring(colon + 1, valueEnd);
      String* valueTrimmed = value ? value->trim() : nullptr;
      if (keyTrimmed && valueTrimmed) {
        java_util_Hashtable::put(self->m_appProperties, keyTrimmed, valueTrimmed);
      }
    }
    // On a last line without '\n', end is length, so pos becomes length + 1 and the loop stops.
    pos = end + 1;
  }
}

String* javax_microedition_midlet_MIDlet::getAppProperty(javax_microedition_midlet_MIDlet* self,
                                                          String* key) {
  if (!self || !self->m_appProperties || !key) return nullptr;
  return static_cast<String*>(java_util_Hashtable::get(self->m_appProperties, key));
}

void javax_microedition_midlet_MIDlet::notifyDestroyed(javax_microedition_midlet_MIDlet*) {
  if (DeviceHost* host = DeviceHost::getInstance()) host->m_running = 0;
}
