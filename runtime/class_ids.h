// The class ids of the registry: the index of every class's record, fixed for the whole program.
// Ids 0 to 98 are the runtime's and the class library's, 99 to 120 the game's.
#pragma once

#include "runtime/jtypes.h"

// X(id, name, superclass name or NONE)
#define ZT_CLASS_LIST(X)                                                        \
  X(0, Object, NONE)                                                            \
  X(1, Class, Object)                                                           \
  X(2, String, Object)                                                          \
  X(3, StringBuffer, Object)                                                    \
  X(4, ObjectArray, Object)                                                     \
  X(5, BoolArray, Object)                                                       \
  X(6, ByteArray, Object)                                                       \
  X(7, CharArray, Object)                                                       \
  X(8, ShortArray, Object)                                                      \
  X(9, IntArray, Object)                                                        \
  X(10, Long64Array, Object)                                                    \
  X(11, FloatArray, Object)                                                     \
  X(12, DoubleArray, Object)                                                    \
  X(13, com_samsung_util_AudioClip, Object)                                     \
  X(14, com_sun_cldc_i18n_uclc_DefaultCaseConverter, Object)                    \
  X(15, java_io_ByteArrayInputStream, java_io_InputStream)                      \
  X(16, java_io_ByteArrayOutputStream, java_io_OutputStream)                    \
  X(17, java_io_ConsoleOutputStream, java_io_OutputStream)                      \
  X(18, java_io_DataInputStream, java_io_InputStream)                           \
  X(19, java_io_DataOutputStream, java_io_OutputStream)                         \
  X(20, java_io_EOFException, java_io_IOException)                              \
  X(21, java_io_InputStream, Object)                                            \
  X(22, java_io_IOException, java_lang_Exception)                               \
  X(23, java_io_OutputStream, Object)                                           \
  X(24, java_io_PrintStream, java_io_OutputStream)                              \
  X(25, java_io_UTFDataFormatException, java_io_IOException)                    \
  X(26, java_lang_ArithmeticException, java_lang_RuntimeException)              \
  X(27, java_lang_ArrayIndexOutOfBoundsException, java_lang_IndexOutOfBoundsException) \
  X(28, java_lang_Boolean, Object)                                              \
  X(29, java_lang_Character, Object)                                            \
  X(30, java_lang_ClassNotFoundException, java_lang_Exception)                  \
  X(31, java_lang_Error, java_lang_Throwable)                                   \
  X(32, java_lang_Exception, java_lang_Throwable)                               \
  X(33, java_lang_Float, Object)                                                \
  X(34, java_lang_IllegalArgumentException, java_lang_RuntimeException)         \
  X(35, java_lang_IllegalStateException, java_lang_RuntimeException)            \
  X(36, java_lang_IndexOutOfBoundsException, java_lang_RuntimeException)        \
  X(37, java_lang_Integer, Object)                                              \
  X(38, java_lang_InterruptedException, java_lang_Exception)                    \
  X(39, java_lang_Long, Object)                                                 \
  X(40, java_lang_Math, Object)                                                 \
  X(41, java_lang_NullPointerException, java_lang_RuntimeException)             \
  X(42, java_lang_Runnable, Object)                                             \
  X(43, java_lang_Runtime, Object)                                              \
  X(44, java_lang_RuntimeException, java_lang_Exception)                        \
  X(45, java_lang_StringDecoder, Object)                                        \
  X(46, java_lang_System, Object)                                               \
  X(47, java_lang_Thread, Object)                                               \
  X(48, java_lang_Throwable, Object)                                            \
  X(49, java_util_Calendar, Object)                                             \
  X(50, java_util_CalendarImpl, java_util_Calendar)                             \
  X(51, java_util_Date, Object)                                                 \
  X(52, java_util_EmptyStackException, java_lang_RuntimeException)             \
  X(53, java_util_Hashtable_Entry, Object)                                      \
  X(54, java_util_Hashtable, Object)                                            \
  X(55, java_util_Random, Object)                                               \
  X(56, java_util_Stack, java_util_Vector)                                      \
  X(57, java_util_TimeZone, Object)                                             \
  X(58, java_util_TimeZoneImpl, java_util_TimeZone)                             \
  X(59, java_util_Vector, Object)                                               \
  X(60, javax_microedition_io_Connection, Object)                               \
  X(61, javax_microedition_io_ConnectionNotFoundException, java_io_IOException) \
  X(62, javax_microedition_io_Connector, Object)                                \
  X(63, javax_microedition_io_ContentConnection, Object)                        \
  X(64, javax_microedition_io_File, Object)                                     \
  X(65, javax_microedition_io_HttpConnection, Object)                           \
  X(66, javax_microedition_io_InputConnection, Object)                          \
  X(67, javax_microedition_io_OutputConnection, Object)                         \
  X(68, javax_microedition_io_ResourceInputStream, java_io_InputStream)         \
  X(69, javax_microedition_io_StreamConnection, Object)                         \
  X(70, javax_microedition_lcdui_Canvas, javax_microedition_lcdui_Displayable)  \
  X(71, javax_microedition_lcdui_Command, Object)                               \
  X(72, javax_microedition_lcdui_CommandListener, Object)                       \
  X(73, javax_microedition_lcdui_Display, Object)                               \
  X(74, javax_microedition_lcdui_Displayable, Object)                           \
  X(75, javax_microedition_lcdui_Font, Object)                                  \
  X(76, javax_microedition_lcdui_Graphics, Object)                              \
  X(77, javax_microedition_lcdui_Image, Object)                                 \
  X(78, javax_microedition_lcdui_game_GameCanvas, javax_microedition_lcdui_Canvas) \
  X(79, javax_microedition_lcdui_game_Sprite, Object)                           \
  X(80, javax_microedition_media_Control, Object)                               \
  X(81, javax_microedition_media_Controllable, Object)                          \
  X(82, javax_microedition_media_Manager, Object)                               \
  X(83, javax_microedition_media_MediaException, java_lang_Exception)           \
  X(84, javax_microedition_media_Player, Object)                                \
  X(85, javax_microedition_media_PlayerListener, Object)                        \
  X(86, javax_microedition_media_control_VolumeControl, Object)                 \
  X(87, javax_microedition_midlet_MIDlet, Object)                               \
  X(88, javax_microedition_rms_InvalidRecordIDException, javax_microedition_rms_RecordStoreException) \
  X(89, javax_microedition_rms_RecordComparator, Object)                        \
  X(90, javax_microedition_rms_RecordEnumeration, Object)                       \
  X(91, javax_microedition_rms_RecordEnumerationImpl, Object)                   \
  X(92, javax_microedition_rms_RecordFilter, Object)                            \
  X(93, javax_microedition_rms_RecordListener, Object)                          \
  X(94, javax_microedition_rms_RecordStore, Object)                             \
  X(95, javax_microedition_rms_RecordStoreException, java_lang_Exception)       \
  X(96, javax_microedition_rms_RecordStoreFullException, javax_microedition_rms_RecordStoreException) \
  X(97, javax_microedition_rms_RecordStoreNotFoundException, javax_microedition_rms_RecordStoreException) \
  X(98, javax_microedition_rms_RecordStoreNotOpenException, javax_microedition_rms_RecordStoreException) \
  X(99, ASprite, Object)                                                        \
  X(100, Bubble, Object)                                                        \
  X(101, cActor, Object)                                                        \
  X(102, cGame_CBubbleBunch, Object)                                            \
  X(103, cGame, javax_microedition_lcdui_Canvas)                                \
  X(104, QXLibPlayer, Object)                                                   \
  X(105, PmrkZNT2, javax_microedition_midlet_MIDlet)                            \
  X(106, QXPixEffects, Object)                                                  \
  X(107, IActorData, Object)                                                    \
  X(108, IBossMonkey, Object)                                                   \
  X(109, IBossSpider, Object)                                                   \
  X(110, IDefines, Object)                                                      \
  X(111, IExtraLevels, Object)                                                  \
  X(112, IItemDrop, Object)                                                     \
  X(113, ILoading, Object)                                                      \
  X(114, IMenus, Object)                                                        \
  X(115, IPortraits, Object)                                                    \
  X(116, IProgression, Object)                                                  \
  X(117, ISelectLevelMenu, Object)                                              \
  X(118, ISound, Object)                                                        \
  X(119, IStatisticsScreen, Object)                                             \
  X(120, ITentMenu, Object)

// kClass<Name>: the id of each registered class, e.g. kClass_java_lang_Exception = 32.
enum ClassId : jint {
// The constants come from the list's id column and not from the order of the lines. The same list
// also produces the name table and the superclass table in class_registry.cpp, and those are
// filled by position. A class added to the list therefore needs the next consecutive id, and
// kClassCount must be raised with it: the last id is 120, so the count is 121. The superclass
// column is pasted into a kClass_ name too, so a superclass must itself be in the list, though it
// may come later, as java_io_InputStream (21) does after its subclass 15.
#define ZT_CLASS_ID(id, name, super) kClass_##name = id,
  ZT_CLASS_LIST(ZT_CLASS_ID)
#undef ZT_CLASS_ID
  kClassCount = 121,
};

// The superclass id of the root class, which has none (also the class id of a freed object).
inline constexpr jint kNoClass = 0xFEEE;
