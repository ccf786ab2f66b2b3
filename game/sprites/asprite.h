// ASprite: the game's pictures and fonts. A sprite is a set of modules (rectangles of palette
// indices, or filled and outlined shapes), frames that place modules, animation frames that place
// frames in time, and animations that list animation frames; a font is a sprite whose frames are
// glyphs.
//
// The sprite data (one pack entry; all values little-endian, s = signed, u = unsigned):
//
//   header     2 bytes not interpreted, u32 flags
//   section 1  modules: s16 count, then per module a type byte and its body:
//                0x00 image [flag 0x20: s16 x, s16 y, skipped] w, h
//                0xFF rectangle outline, 0xFE filled rectangle: u32 ARGB, w, h
//                0xFD empty: w, h
//                0xFC arc outline, 0xFB filled arc: u32 ARGB, w, h, s16 start, s16 arc angle
//                0xFA triangle outline, 0xF9 filled triangle: u32 ARGB, s16 dx1, dy1, dx2, dy2
//              (w and h are u8, or s16 with flag 0x10, read back as unsigned 16-bit)
//   section 2  frame modules: s16 count, then u8 module, x, y (s8, or s16 with flag 0x400),
//              u8 transform flags
//   section 3  frames: [flag 0x8000: s16 n, n rectangles x, y, w, h (four s16 with 0x400, else
//              s8 x, s8 y, u8 w, u8 h)], s16 count, per frame u8 frame-module count, 1 byte not
//              interpreted, s16 first frame module [0x8000: s8 rectangles of the frame]; then,
//              unless flag 0x1000 (measured at load instead), one bounding rectangle per frame
//   section 4  animation frames: s16 count, then u8 frame, u8 time (40 ms units), x, y (s8, or
//              s16 with flag 0x40000), u8 transform flags
//   section 5  animations: s16 count, then u8 animation-frame count, 1 byte, s16 first
//   section 6  only with flag 0x01000000: u16 palette format (0x8888, 0x4444, 0x5515, 0x6505),
//              u8 palette count, u8 colours (0 = 256), the palettes, u16 pixel format, then per
//              module a length (s16, or u32 with flag 0x80) and that many pixel bytes
//
// A count of 0 or below makes its section empty. Flag 0x8 (or 0x01000000) lets image modules
// have Images; without either nothing image-based is drawn. Transform flags: bit 0 mirror in x,
// bit 1 mirror in y, bit 2 a quarter turn clockwise after the mirroring.
//
// Sprite data is untrusted. Loading reads through a bounds-checked cursor and checks every count
// and index against what the entry holds and against the game's limits: at most 16 palettes of
// 1..256 colours, image modules of at most kSpritePixelBufferSize pixels, module and frame
// references inside the sprite, module pixel data long enough for its module, and a pixel format
// that can be decoded. Data that fails a check is logged and leaves the sprite empty, so it draws
// nothing. Painting checks the indices its callers pass and draws nothing for a bad one.
//
// The colour key: a palette colour whose RGB is 0xFF00FF is transparent whatever its stored
// alpha, so it becomes 0x00FF00FF when the palette is read.
//
// Arrays of a sprite live in the relocatable buffer heap: the code reads their bodies through
// the fields again after anything that may allocate. The two shared pixel buffers
// (s_decodeBuffer, s_transformBuffer) hold the pixels of the module decoded or transformed last.
#pragma once

#include "runtime/array.h"
#include "runtime/object.h"

class String;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;

// Elements of each of the two shared ARGB buffers: the largest image module (e.g. 200 x 200).
inline constexpr jint kSpritePixelBufferSize = 40000;
// Palette slots of a sprite, palettes added by blending included.
inline constexpr jint kSpriteMaxPalettes = 16;

// Header flags of the sprite data.
inline constexpr jint SPRITE_FLAG_IMAGES = 0x8;
inline constexpr jint SPRITE_FLAG_WIDE_MODULE_SIZE = 0x10;
inline constexpr jint SPRITE_FLAG_MODULE_POSITION = 0x20;
inline constexpr jint SPRITE_FLAG_LONG_DATA_LENGTH = 0x80;
inline constexpr jint SPRITE_FLAG_WIDE_FRAMES = 0x400;
inline constexpr jint SPRITE_FLAG_MEASURE_FRAMES = 0x1000;
inline constexpr jint SPRITE_FLAG_RECT_LISTS = 0x8000;
inline constexpr jint SPRITE_FLAG_WIDE_AFRAMES = 0x40000;
inline constexpr jint SPRITE_FLAG_PIXEL_DATA = 0x01000000;

// Module types (m_moduleType).
inline constexpr jint MODULE_IMAGE = 0;
inline constexpr jint MODULE_RECT = 1;
inline constexpr jint MODULE_FILLED_RECT = 2;
inline constexpr jint MODULE_ARC = 3;
inline constexpr jint MODULE_FILLED_ARC = 4;
inline constexpr jint MODULE_EMPTY = 5;
inline constexpr jint MODULE_TRIANGLE = 6;
inline constexpr jint MODULE_FILLED_TRIANGLE = 7;

// Palette formats and pixel formats of section 6.
inline constexpr jint PALETTE_8888 = 0x8888;
inline constexpr jint PALETTE_4444 = 0x4444;
inline constexpr jint PALETTE_5515 = 0x5515;
inline constexpr jint PALETTE_6505 = 0x6505;
inline constexpr jint PIXELS_1BPP = 0x0200;
inline constexpr jint PIXELS_2BPP = 0x0400;
inline constexpr jint PIXELS_4BPP = 0x1600;
inline constexpr jint PIXELS_8BPP = 0x5602;
inline constexpr jint PIXELS_RUNS = 0x27F1;         // single pixels below 128, runs above
inline constexpr jint PIXELS_RUNS_LITERALS = 0x56F2;  // runs below 128, literal spans above
inline constexpr jint PIXELS_PACKED_RUNS = 0x64F0;  // run length and index packed in one byte
inline constexpr jint PIXELS_RUNS_ALPHA = 0xA256;   // 0x56F2 stream, then an alpha stream
inline constexpr jint PIXELS_UNDEFINED = 0xA640;    // named by the format, with no encoding

// The colour key of the sprites (RGB part) and its transparent form.
inline constexpr jint SPRITE_KEY_RGB = 0xFF00FF;
inline constexpr jint SPRITE_KEY_TRANSPARENT = 0x00FF00FF;

// Anchor bits of text positions.
inline constexpr jint ANCHOR_HCENTER = 1;
inline constexpr jint ANCHOR_VCENTER = 2;
inline constexpr jint ANCHOR_RIGHT = 8;
inline constexpr jint ANCHOR_BOTTOM = 32;

class ASprite : public Object {
 public:
  static constexpr jint kClassId = kClass_ASprite;
  explicit ASprite(jint classId = kClassId) : Object(classId) {}

  // ---- loading (asprite.cpp) ----

  // The constructor body: every field cleared, the reference fields registered.
  static void init(ASprite* self);

  // Parses sprite data from offset (see the layout above). Null data loads nothing; bad data is
  // logged and leaves the sprite empty.
  void load(ByteArray* data, jint offset);

  // The section readers: each answers the cursor after its section, or -1 (logged) when the
  // section cannot be right; a cursor of -1 passes straight through.
  jint readModules(jint cursor, ByteArray* data);
  jint readFrameModules(jint cursor, ByteArray* data);
  jint readFrames(jint cursor, ByteArray* data);
  jint readAFrames(jint cursor, ByteArray* data);
  jint readAnims(jint cursor, ByteArray* data);
  jint readPalettesAndImages(jint cursor, ByteArray* data);

  // n values into dst from dstOffset: one signed byte each with asBytes, else one 16-bit value
  // each. Answers the cursor after them, or -1 when the values or dst's range are not there.
  static jint readShorts(ByteArray* data, jint cursor, ShortArray* dst, jint dstOffset, jint n,
                         jboolean asBytes);

  // A new sprite from entry entry of the open resource pack. For each palette p whose bit is set
  // in paletteMask: paletteMode 1 sets the palette's alpha to paletteParam, 2 takes its alpha from
  // the last palette; with buildImages the module Images of p are built (all modules, or those
  // whose skipModules element is 0). buildImages with freeData then drops the raw pixel data and
  // palettes. Null only when the heap is exhausted.
  static ASprite* createFromPackEntry(jint entry, jint paletteMask, jint paletteMode,
                                      jint paletteParam, jboolean buildImages, jboolean freeData,
                                      ByteArray* skipModules);
  // The same, with Images built only for the modules that the listed frames use.
  static ASprite* createFromPackEntryFrames(jint entry, jint paletteMask, jint paletteMode,
                                            jint paletteParam, jboolean buildImages,
                                            jboolean freeData, IntArray* frames);

  jint getFrameCount() const;
  jint getAnimCount() const;
  // Animation frames of an animation (0 for one the sprite does not have).
  jint getAFrameCount(jint anim) const;
  // The h of the frame's bounding rectangle (unsigned); 0 for a frame the sprite does not have.
  jint getFrameHeight(jint frame) const;
  jint getFrameWidth(jint frame) const;

  // ---- palettes and module pixels (sprite_pixels.cpp) ----

  // Decodes w x h pixels of data from offset with the current palette into s_decodeBuffer.
  // False, and nothing decoded, when the sprite has no usable current palette.
  bool decodeModulePixels(ByteArray* data, jint offset, jint w, jint h);
  // The module's pixels in s_decodeBuffer (w x h, rows of w), or null when the raw data was
  // dropped or never loaded, or the module cannot be decoded.
  IntArray* getModulePixels(jint module);
  // Appends an all-zero palette; answers its index, or -1 (logged) when all 16 slots are taken.
  jint addPalette();
  void setPaletteAlpha(jint palette, jint alpha, jboolean onlyVisible, jboolean multiply);
  void alphaFromPalette(jint palette, jint alphaPalette);
  // Fills destinationPalette with sourcePalette moved toward target (a palette index, or with
  // targetIsColour an ARGB colour) by amount/256 per channel. True when a colour of the result is
  // not opaque, or the sprite has transparency already.
  jboolean blendPalette(jint amount, jint sourcePalette, jint target, jint destinationPalette,
                        jboolean targetIsColour);
  void setBlendAmount(jint amount);
  jint makeBlendedPalette(jint sourcePalette, jint target, jint amount, jboolean buildImages,
                          jboolean targetIsColour);
  // Images of modules first..last (last -1: to the last module) for palette.
  void buildModuleImages(jint palette, jint first, jint last);
  void buildFrameImages(jint palette, jint frame);

  // The two shared int[kSpritePixelBufferSize] buffers, created on first use (null only when the
  // heap is exhausted).
  static IntArray* decodeBuffer();
  static IntArray* transformBuffer();

  // ---- painting (sprite_paint.cpp) ----

  void paintModule(javax_microedition_lcdui_Graphics* g, jint module, jint x, jint y, jint flags);
  void paintFrameModule(javax_microedition_lcdui_Graphics* g, jint frame, jint index, jint x,
                        jint y, jint flags);
  void paintFrame(javax_microedition_lcdui_Graphics* g, jint frame, jint x, jint y, jint flags,
                  jint hx = 0, jint hy = 0);
  void paintAFrame(javax_microedition_lcdui_Graphics* g, jint anim, jint aframe, jint x, jint y,
                   jint flags, jint hx = 0, jint hy = 0);
  void getFrameRect(jint frame, jint index, IntArray* out, jint flags);
  void getAFrameRect(jint anim, jint aframe, jint index, IntArray* out, jint flags,
                     jboolean addOffset);
  // out = {minX, minY, maxX, maxY} of the frame (animation frame) painted at (x, y).
  void measureFrame(IntArray* out, jint frame, jint x, jint y, jint flags);
  void getAFrameBounds(IntArray* out, jint anim, jint aframe, jint x, jint y, jint flags);
  // Repeat a frame down (across) a band of s_drawGraphics.
  void tileFrameVertical(jint frame, jint x, jint yFrom, jint yTo, jint offset);
  void tileFrameHorizontal(jint frame, jint xFrom, jint y, jint xTo, jint offset);
  // A transformed copy of a w x h block (the size after the transform) in the other shared
  // buffer; src itself when flags & 7 is 0, null when the block does not fit the buffers.
  static IntArray* transformPixels(IntArray* src, jint w, jint h, jint flags);
  // Index of the module's first value in m_shapeParams, -1 when it has none.
  jint findShapeParams(jint module) const;

  // ---- fonts and text (sprite_text.cpp) ----

  // Builds the character map and the metrics from map; answers the glyph frame of ' '. A map
  // that cannot be right is logged and leaves the font without a map.
  jint setCharMap(ShortArray* map);
  // Glyph frame of c; 1 when c is not in the map.
  jint getCharFrame(jchar c) const;
  jint getLineHeight() const;
  jint getLineSpacing() const;
  jint getSpaceWidth() const;
  // Advance of glyph frame f (scaled while m_fontScale >= 0); 0 for a frame the font lacks.
  jint getGlyphAdvance(jint frame) const;
  void updateStringSize(String* text, CharArray* chars);
  void drawText(javax_microedition_lcdui_Graphics* g, String* text, CharArray* chars, jint x,
                jint y, jint anchor, jboolean restorePalette);
  void drawString(javax_microedition_lcdui_Graphics* g, String* text, jint x, jint y,
                  jint anchor, jboolean restorePalette);
  void drawChars(javax_microedition_lcdui_Graphics* g, CharArray* chars, jint x, jint y,
                 jint anchor);
  // out[0] = start - 1, the positions of c in start..end-1, then end; answers the segments.
  // Positions that out has no room for are not recorded (logged); the last segment then runs to
  // end.
  static jint findLineBreaks(String* text, jint start, jint end, jchar c, IntArray* out);
  void drawMultilineString(javax_microedition_lcdui_Graphics* g, String* text, jint x, jint y,
                           jint anchor, jint start, jint end);
  void drawStringScaled(javax_microedition_lcdui_Graphics* g, String* text, jint x, jint y,
                        jint anchor, jint percent);
  void drawMultilineStringScaled(javax_microedition_lcdui_Graphics* g, String* text, jint x,
                                 jint y, jint anchor, jint percent);

  // ---- wrapping and pages (text_wrap.cpp) ----

  ShortArray* wrapText(String* text, jint maxWidth);
  String* wrapTextToString(String* text, jint maxWidth);
  void drawPage(javax_microedition_lcdui_Graphics* g, String* text, ShortArray* lines, jint x,
                jint y, jint firstLine, jint maxLines, jint anchor, jint charLimit);

  // ---- fields ----

  jint m_blendSource{};
  jint m_blendTarget{};
  jint m_blendPalette{};
  jint m_blendAmount{};
  jboolean m_blendTargetIsColour{};
  ByteArray* m_blendAmountByModule{};
  jint m_lineHeight{};
  jint m_lineSpacing{};
  jint m_spaceWidth{};
  jint m_baseline{};
  jboolean m_underline{};
  jboolean m_bold{};
  ObjectArray* m_charBuckets{};
  jint m_charBucketCount{};
  jint m_fontScale{};
  jint m_moduleCount{};
  ShortArray* m_moduleWidth{};
  ShortArray* m_moduleHeight{};
  ShortArray* m_shapeParams{};
  ShortArray* m_shapeParamIndex{};
  ByteArray* m_frameModuleCount{};
  ShortArray* m_frameFirstModule{};
  Array* m_frameRects{};     // ShortArray with flag 0x400, else ByteArray
  Array* m_frameRectList{};  // the same
  ShortArray* m_frameRectStart{};
  ByteArray* m_fmModule{};
  ShortArray* m_fmX{};
  ShortArray* m_fmY{};
  ByteArray* m_fmFlags{};
  ByteArray* m_animFrameCount{};
  ShortArray* m_animFirstFrame{};
  ByteArray* m_afFrame{};
  ByteArray* m_afTime{};
  ShortArray* m_afX{};
  ShortArray* m_afY{};
  ByteArray* m_afFlags{};
  ByteArray* m_pixelData{};
  IntArray* m_moduleDataOffset{};
  jint m_flags{};
  ObjectArray* m_palettes{};
  jint m_paletteCount{};
  jint m_colourCount{};
  jint m_currentPalette{};
  jboolean m_hasTransparency{};
  jboolean m_hasPartialAlpha{};
  jshort m_pixelFormat{};
  jint m_runMask{};
  jint m_runBits{};
  ObjectArray* m_moduleImages{};
  ByteArray* m_moduleType{};
  IntArray* m_moduleColour{};

  // ---- helpers shared by the files of the class ----

  jint moduleWidth(jint module) const { return (uint16_t)(*m_moduleWidth)[module]; }
  jint moduleHeight(jint module) const { return (uint16_t)(*m_moduleHeight)[module]; }
  jint frameModuleCount(jint frame) const { return (uint8_t)(*m_frameModuleCount)[frame]; }
  bool hasModule(jint module) const { return module >= 0 && module < m_moduleCount; }
  bool hasFrame(jint frame) const { return frame >= 0 && frame < getFrameCount(); }
  // Value i of a rectangle array (x, y signed; w, h, at odd positions within the pair, unsigned).
  static jint rectValue(Array* rects, jint i);
  // The palette int[] of index p, or null.
  IntArray* palette(jint p) const;
  // A metric or advance scaled by m_fontScale while it is 0 or more.
  jint scaled(jint v) const;
  // Every section emptied: the sprite then has nothing to paint.
  void clearSections();
};
