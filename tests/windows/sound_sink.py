#!/usr/bin/python3
"""Drains the FIFO that ALSA's file output writes into, at a sound card's pace.

    sound_sink.py FIFO CAPTURE [PACE]

Under Wine the library mixes into one looping DirectSound buffer that it
refills from its 50 Hz timer; a device that takes the stream as fast as it
comes (the file output into `null`) reads that buffer faster than it is
refilled. Read from here, the FIFO takes 44100 frames of 16-bit stereo a
second, as a card plays them, times PACE (1 unless given), and the writer
waits when it is full. A PACE below 1 is a slow card: a refill that a busy
machine delays is still in time for it, and what is heard is the stream
the library mixed, frame for frame.

CAPTURE becomes a WAVE file (its length fields zero: the data runs to the
end of the file) of everything read, written as it comes, so that its size
tells the test how much has been heard. The FIFO is opened for reading and
writing: Wine opens and closes the device several times while it probes it,
and a FIFO whose last writer has gone would read as ended. Runs until it is
killed.
"""
import os
import select
import struct
import sys
import time

RATE = 44100 * 4
# At most this much is read at once after a pause of the writer, as a card's
# buffer would take it.
BURST = RATE // 20


def header():
    fmt = struct.pack("<HHIIHH", 1, 2, 44100, RATE, 4, 16)
    return b"RIFF" + struct.pack("<I", 0) + b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + \
        b"data" + struct.pack("<I", 0)


def main(argv):
    if len(argv) not in (3, 4):
        print("usage: sound_sink.py FIFO CAPTURE [PACE]", file=sys.stderr)
        return 2
    try:
        pace = float(argv[3]) if len(argv) == 4 else 1.0
    except ValueError:
        pace = 0.0
    if not 0 < pace <= 1:
        print(f"sound_sink.py: PACE {argv[3]} is not above 0 and at most 1", file=sys.stderr)
        return 2
    rate = RATE * pace
    fifo = os.open(argv[1], os.O_RDWR)
    with open(argv[2], "wb") as out:
        out.write(header())
        out.flush()
        budget, last = 0.0, time.monotonic()
        while True:
            now = time.monotonic()
            budget = min(budget + (now - last) * rate, BURST)
            last = now
            if budget < 4:
                time.sleep(0.005)
                continue
            ready, _, _ = select.select([fifo], [], [], 0.1)
            if not ready:
                continue
            data = os.read(fifo, int(budget) // 4 * 4)
            out.write(data)
            out.flush()
            budget -= len(data)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
