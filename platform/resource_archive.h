// The resource archive "data.bar" of the program folder, and the lookup of a resource by name.
//
// The archive is big-endian: a signed 16-bit entry count N, then N index records (a 16-bit name
// length, the name in modified UTF-8, the entry's offset from the start of the file and its size,
// both signed 32-bit), then the entries' bytes anywhere after. Names are stored without a leading
// '/', and a lookup ignores case and one leading '/' of the request.
//
// The index is read once per run, at the first lookup, into the four statics s_resourceArchiveFile,
// s_resourceNames, s_resourceOffsets and s_resourceSizes. Nothing in it is trusted: a negative
// count, an index cut short, or an entry that does not lie inside the file as it really is, is
// logged and leaves only the sound records, so a damaged archive gives missing resources and
// never a read outside the file or a stream that does not end.
//
// Every opened entry reads through its own file handle on the archive, closed when the stream is
// closed or collected.
#pragma once

class String;
class java_io_InputStream;
class javax_microedition_io_ResourceInputStream;

// Reads the index of "data.bar" (see above). A missing or unreadable archive leaves an empty
// index; the index is not read again in this run either way.
void loadArchiveIndex();

// A stream over the entry named name (case ignored, one leading '/' skipped), or null when the
// archive has no such entry.
javax_microedition_io_ResourceInputStream* openEntry(String* name);

// The resource named name: a name ending in ".bar" is first read from the file of that name
// itself (lowered, no folder put in front) when that file exists; any other name, or a ".bar"
// name with no such file, is looked up in the archive. Null when there is none.
java_io_InputStream* getResourceAsStream(String* name);
