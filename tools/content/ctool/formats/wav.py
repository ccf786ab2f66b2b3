"""Writer of WAV sounds: the canonical 44-byte PCM header, then the samples.

Layout (little-endian):
    0  "RIFF"            4  file size - 8      8  "WAVE"        12 "fmt "
    16 16 (fmt size)     20 1 (PCM)            22 channels      24 samples per second
    28 bytes per second  32 block align        34 bits per sample
    36 "data"            40 data size          44 samples
The game's player reads exactly these 44 bytes and then data-size bytes of samples.
"""

import struct

from ..errors import ContentError

HEADER_SIZE = 44
# The player works out bytes per millisecond as (rate / 1000) x channels x bits / 8.
MIN_RATE, MAX_RATE = 8000, 48000


def build_wav(samples, rate, channels, bits, what):
    """The WAV bytes for PCM samples (8-bit unsigned or 16-bit signed little-endian)."""
    if channels not in (1, 2):
        raise ContentError(f"{what}: {channels} channels (1 or 2 expected)")
    if bits not in (8, 16):
        raise ContentError(f"{what}: {bits} bits per sample (8 or 16 expected)")
    if not MIN_RATE <= rate <= MAX_RATE:
        raise ContentError(f"{what}: sample rate {rate} outside {MIN_RATE}..{MAX_RATE}")
    block = channels * bits // 8
    if not samples:
        raise ContentError(f"{what}: no samples")
    if len(samples) % block:
        raise ContentError(f"{what}: {len(samples)} sample bytes is not a whole number of frames")
    if len(samples) > 0x7FFFFFFF - HEADER_SIZE:
        raise ContentError(f"{what}: too many samples")
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(samples), b"WAVE", b"fmt ", 16,
                         1, channels, rate, rate * block, block, bits, b"data", len(samples))
    return header + bytes(samples)


def parse_header(data, what):
    """The format fields of a canonical WAV, read as the game's player reads them."""
    if len(data) < HEADER_SIZE or data[:4] != b"RIFF":
        raise ContentError(f"{what}: not a RIFF file")
    (tag, channels, rate, per_second, block, bits) = struct.unpack("<HHIIHH", data[20:36])
    size, = struct.unpack("<I", data[40:44])
    return {"format": tag, "channels": channels, "rate": rate, "bytes_per_second": per_second,
            "block_align": block, "bits": bits, "data_size": size}
