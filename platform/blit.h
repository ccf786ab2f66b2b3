// Copying pixels into a Graphics' target: image regions under the eight transforms, whole
// images, and arrays of 0xAARRGGBB colours.
//
// The source's pixel type picks the blitter once per call: RGB565 is copied, keyed RGB565 is
// copied except for the colour key, ARGB4444 is blended by its alpha. Mirrors and rotations
// write straight into the target by the choice of the destination steps, with no temporary
// buffer: rows eight pixels at a time (mirrored rows with the eight reversed in a register),
// rotations in 8 x 8 tiles turned in registers. Every path gives the per-pixel result. Positions are user coordinates (the translation applies) and writes stay inside the
// clip and the target. A call whose arguments fail a check logs the check's message and a stack
// trace and draws nothing; a call clipped away entirely draws nothing and logs nothing.
#pragma once

#include "platform/graphics_state.h"

namespace raster {

// Transforms of an image region, as the game's sprite class numbers them.
inline constexpr jint TRANS_NONE = 0;
inline constexpr jint TRANS_MIRROR_ROT180 = 1;
inline constexpr jint TRANS_MIRROR = 2;
inline constexpr jint TRANS_ROT180 = 3;
inline constexpr jint TRANS_MIRROR_ROT270 = 4;
inline constexpr jint TRANS_ROT90 = 5;
inline constexpr jint TRANS_ROT270 = 6;
inline constexpr jint TRANS_MIRROR_ROT90 = 7;

// Anchor bits of a position (left and top need none). HCENTER wins over RIGHT and VCENTER over
// BOTTOM; other bits are ignored.
inline constexpr jint HCENTER = 1;
inline constexpr jint VCENTER = 2;
inline constexpr jint RIGHT = 8;
inline constexpr jint BOTTOM = 32;

// The region (xSrc, ySrc, width, height) of src, transformed, with its anchor point at
// (xDest, yDest). The transform is checked first ("drawRegion transform"); after the clip has cut
// the region, a missing source ("drawRegion pSrc") and a remaining region outside the source
// ("drawRegion x_src", "drawRegion y_src") are checked before any pixel is read.
void drawRegion(const GraphicsState& g, const ImageView& target, const ImageView* src,
                jint xSrc, jint ySrc, jint width, jint height, jint transform, jint xDest,
                jint yDest, jint anchor);

// The whole of img, untransformed.
void drawImage(const GraphicsState& g, const ImageView& target, const ImageView* img, jint x,
               jint y, jint anchor);

// width x height colours of rgbData (rgbLength elements), row r starting at offset +
// r * scanlength, with their top-left corner at (x, y). Into an ARGB4444 target each colour is
// stored as its top nibbles. Into an RGB565 target it is stored opaque, or with processAlpha
// blended by its alpha (0 leaves the pixel, 255 replaces it). Checks: no array ("drawRGB
// rgbData"); a row of the clipped rectangle reaching outside the array ("drawRGB length").
void drawRGB(const GraphicsState& g, const ImageView& target, const jint* rgbData,
             jint rgbLength, jint offset, jint scanlength, jint x, jint y, jint width,
             jint height, bool processAlpha);

// The blends, exposed for the tests and for code that mixes single pixels the same way.
// ARGB4444 source over an RGB565 pixel, by the weight 17 * alpha out of 256.
uint16_t blendArgb4444(uint16_t dst, uint16_t src);
// 0xAARRGGBB colour over an RGB565 pixel, by the weight alpha out of 256.
uint16_t blendArgb(uint16_t dst, uint32_t argb);

}  // namespace raster
