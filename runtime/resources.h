// The runtime's way to its program's resources.
//
// The runtime reads "/constants.bin" at start-up, but the resource archive belongs to the platform
// layer above it; the platform installs its opener here before the runtime starts.
#pragma once

class String;
class java_io_InputStream;

// Opens the named resource (a leading "/" allowed); null when there is no such resource.
using ResourceOpener = java_io_InputStream* (*)(String* name);
void setResourceOpener(ResourceOpener opener);
// The installed opener's stream for the name, or null (also when no opener is installed).
java_io_InputStream* openResource(String* name);

// The game's share of the program-wide static initialisation: one piece that runs before the class
// library's initialisers (System, Boolean) and one after them (before Runtime's). The program
// installs them before the runtime starts; without them only the library is initialised.
using StaticInitializer = void (*)();
void setGameStaticInitializers(StaticInitializer beforeLibrary, StaticInitializer afterLibrary);
