#!/usr/bin/python3
"""Finds the game's samples in a captured sound stream by their waveforms.

    find_samples.py CAPTURE SFX_DIR [OFFSET=EXPECT ...]

CAPTURE is a WAVE file of 16-bit signed stereo PCM as ALSA's file output
writes it (its length fields may still be zero: the data runs to the end of
the file). Each OFFSET=EXPECT splits the capture at a byte offset of the file
into segments, in increasing order; the segment from one offset to the next
(the last one to the end) must hold:
  silence        nothing but digital silence, and at least 0.2 s of it;
  any            any sounds but the events' (see below);
  NAME[,NAME..]  one start of each named sample, each within the segment.
A sample named in any segment is an event's sample: every start of it found
anywhere must be the one its segment expects, so a second start for one event
fails. Samples named nowhere (the falling blocks') may start anywhere but in
a silent segment. Prints every start found; exits 0 when all holds, 1 with a
message per fault otherwise, 2 when the capture cannot be read.
"""
import struct
import sys
import wave
from pathlib import Path

import numpy as np

# A start counts where the capture, over the sample's length, matches the
# sample's waveform with this normalised correlation. A sample alone reaches
# about 1.0; another sound mixed in over it lowers it; other samples and
# silence stay far below.
THRESHOLD = 0.8
# The file output may keep up to a period back when a segment's offset is
# read, so a start may lie this many frames before it.
SLACK_FRAMES = 2048
# More starts than a scripted round makes: a runaway search ends here.
MAX_STARTS = 40
# Volume 100 and pan 125 of 255: one play of a sample reaches the two
# channels together at 100 / 255 of its level, the left at (255 - 125) / 125
# of the right. A sample started twice at once shows twice the gain.
VOLUME, PAN = 100, 125
GAIN = VOLUME / 255
BALANCE = (255 - PAN) / PAN
# Sounds apart by this many frames of digital silence are searched apart.
ISLAND_GAP = 4096


def die(message, status=2):
    print(f"find_samples: {message}", file=sys.stderr)
    sys.exit(status)


def read_capture(path):
    """Returns (rate, data offset in bytes, mono frames as float)."""
    raw = Path(path).read_bytes()
    if len(raw) == 0:
        die(f"{path}: the capture is empty: the game sent no sound to the device")
    if len(raw) < 12 or raw[0:4] != b"RIFF" or raw[8:12] != b"WAVE":
        die(f"{path}: not a WAVE file ({len(raw)} bytes)")
    pos, fmt = 12, None
    while pos + 8 <= len(raw):
        tag, size = raw[pos:pos + 4], struct.unpack("<I", raw[pos + 4:pos + 8])[0]
        if tag == b"fmt ":
            fmt = struct.unpack("<HHIIHH", raw[pos + 8:pos + 24])
        elif tag == b"data":
            if fmt is None:
                die(f"{path}: data before the format chunk")
            encoding, channels, rate, _, _, bits = fmt
            if (encoding, channels, bits) != (1, 2, 16):
                die(f"{path}: unexpected format: encoding {encoding}, {channels} channels, "
                    f"{bits} bits (expected PCM, 2 channels, 16 bits)")
            start = pos + 8
            body = raw[start:]
            body = body[:len(body) - len(body) % 4]
            if not body:
                die(f"{path}: the capture holds no sound frames")
            frames = np.frombuffer(body, dtype="<i2").reshape(-1, 2).astype(np.float64)
            return rate, start, frames
        pos += 8 + size + (size & 1)
    die(f"{path}: no data chunk")


def read_sample(path, rate):
    """The sample as the mixer plays it at the capture's rate: each of its
    frames held for rate / its rate output frames (sample and hold)."""
    with wave.open(str(path)) as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1:
            die(f"{path}: expected a 16-bit mono sample")
        own_rate = w.getframerate()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64)
    n = len(data) * rate // own_rate
    return data[(np.arange(n) * own_rate) // rate]


def correlation(signal, template):
    """Normalised correlation of template against signal at every lag."""
    m = len(template)
    if len(signal) < m:
        return np.zeros(0)
    size = 1 << int(np.ceil(np.log2(len(signal) + m)))
    num = np.fft.irfft(np.fft.rfft(signal, size) * np.conj(np.fft.rfft(template, size)), size)
    num = num[:len(signal) - m + 1]
    energy = np.concatenate(([0.0], np.cumsum(signal * signal)))
    window = energy[m:] - energy[:-m]
    norm = np.sqrt(np.maximum(window, 0.0)) * np.linalg.norm(template)
    out = np.zeros_like(num)
    live = norm > 1e-9 * max(norm.max(), 1.0)
    out[live] = num[live] / norm[live]
    return out


def find_starts(mono, templates):
    """Matching pursuit: the best match of any sample over what is left of
    the stream, while it reaches THRESHOLD; each match found is taken out
    (at its least-squares gain) so that a sound mixed over it does not hide
    the next. Returns (frame, name, correlation, gain), in order found."""
    residual = mono.copy()
    found = []
    for _ in range(MAX_STARTS):
        best = None
        for name, template in templates.items():
            score = correlation(residual, template)
            if len(score) == 0:
                continue
            lag = int(np.argmax(score))
            if best is None or score[lag] > best[2]:
                best = (lag, name, float(score[lag]))
        if best is None or best[2] < THRESHOLD:
            break
        lag, name, score = best
        template = templates[name]
        window = residual[lag:lag + len(template)]
        gain = float(np.dot(window, template) / np.dot(template, template))
        window -= gain * template
        found.append((lag, name, score, gain))
    return found


def islands(mono):
    """(first, end) of each run of sound, split at ISLAND_GAP silent frames."""
    loud = np.flatnonzero(mono != 0)
    if len(loud) == 0:
        return []
    cuts = np.flatnonzero(np.diff(loud) > ISLAND_GAP)
    firsts = np.concatenate(([loud[0]], loud[cuts + 1]))
    ends = np.concatenate((loud[cuts] + 1, [loud[-1] + 1]))
    return list(zip(firsts.tolist(), ends.tolist()))


def main(argv):
    if len(argv) < 3:
        die(__doc__.strip().splitlines()[2].strip())
    rate, data_start, frames = read_capture(argv[1])
    mono = frames[:, 0] + frames[:, 1]
    segments = []
    for arg in argv[3:]:
        offset, _, expect = arg.partition("=")
        first = max(0, (int(offset) - data_start) // 4)
        names = [] if expect in ("silence", "any") else expect.split(",")
        segments.append({"first": first, "silence": expect == "silence", "names": names})
    for seg, nxt in zip(segments, segments[1:] + [{"first": len(mono)}]):
        seg["end"] = nxt["first"]
    event_names = {n for seg in segments for n in seg["names"]}

    faults = []
    templates = {p.stem: read_sample(p, rate) for p in sorted(Path(argv[2]).glob("*.wav"))}
    if not templates:
        die(f"no samples in {argv[2]}")
    longest = max(len(t) for t in templates.values())
    found = []
    for first, end in islands(mono):
        # A sample may open and close on silent frames: room on both sides,
        # silent as the stream is there.
        piece = np.concatenate((np.zeros(ISLAND_GAP), mono[first:end], np.zeros(longest)))
        found += [(first - ISLAND_GAP + f, n, c, g) for f, n, c, g in find_starts(piece, templates)]
    found.sort()
    for frame, name, score, gain in found:
        n = len(templates[name])
        left, right = frames[frame:frame + n, 0], frames[frame:frame + n, 1]
        balance = np.dot(left, right) / max(np.dot(right, right), 1e-9)
        print(f"{name} at frame {frame} ({frame / rate:.3f} s of sound), "
              f"correlation {score:.3f}, gain {gain:.3f}, left/right {balance:.3f}")
        if name in event_names and abs(balance - BALANCE) > 0.02:
            faults.append(f"{name} at frame {frame}: left/right {balance:.3f}, "
                          f"expected {BALANCE:.3f} for pan {PAN}")
        if name in event_names and abs(gain / GAIN - 1) > 0.3:
            faults.append(f"{name} at frame {frame}: gain {gain:.3f}, expected {GAIN:.3f} "
                          f"for one play at volume {VOLUME}")

    for seg in segments:
        span = f"frames {seg['first']}..{seg['end']}"
        inside = [(f, n) for f, n, _, _ in found if seg["first"] - SLACK_FRAMES <= f < seg["end"]]
        if seg["silence"]:
            part = frames[seg["first"]:seg["end"]]
            if len(part) < rate // 5:
                faults.append(f"the silent segment ({span}) holds only {len(part)} frames")
            loud = np.flatnonzero(np.any(part != 0, axis=1))
            if len(loud):
                faults.append(f"sound where silence was expected, {len(loud)} frames from frame "
                              f"{seg['first'] + loud[0]} ({span})")
            continue
        for name in seg["names"]:
            n = sum(1 for _, m in inside if m == name)
            if n != 1:
                faults.append(f"{name}: {n} starts in its segment ({span}), expected 1")
    for frame, name, _, _ in found:
        if name in event_names:
            home = [s for s in segments if name in s["names"]
                    and s["first"] - SLACK_FRAMES <= frame < s["end"]]
            if not home:
                faults.append(f"{name} also starts at frame {frame}, outside the segment of its event")
    for fault in faults:
        print(f"find_samples: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
