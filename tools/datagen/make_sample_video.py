#!/usr/bin/env python3
"""Writes the sample game's intro video, data/Video/Corvane.avi.

A short, small MPEG-4 video in an AVI file: 320 x 180 pixels (16:9, so a 4:3
screen shows it letterboxed), 10 frames a second, 1.5 seconds in three
parts of half a second each, red, green and blue, with a white square in the
picture's top left corner (so that a mirrored picture shows). Tests read the
colours back from the screen. Needs the ffmpeg program (Debian package ffmpeg).

    python3 tools/datagen/make_sample_video.py [output]
"""
import os
import subprocess
import sys

WIDTH, HEIGHT, RATE = 320, 180, 10
PARTS = [(255, 0, 0), (0, 255, 0), (0, 0, 255)]
FRAMES_PER_PART = 5
MARK = 48  # side of the white square, in pixels


def frames():
    white = bytes((255, 255, 255))
    for colour in PARTS:
        row = white * MARK + bytes(colour) * (WIDTH - MARK)
        frame = row * MARK + bytes(colour) * (WIDTH * (HEIGHT - MARK))
        for _ in range(FRAMES_PER_PART):
            yield frame


def tone_video(out):
    command = [
        "ffmpeg", "-v", "error", "-y",
        "-f", "lavfi", "-i", "color=c=gray:s=64x36:r=10:d=0.5",
        "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000:duration=0.5",
        "-c:v", "mpeg4", "-q:v", "5", "-pix_fmt", "yuv420p",
        "-c:a", "pcm_u8", "-ac", "1",
        "-bitexact", "-map_metadata", "-1", out,
    ]
    if subprocess.call(command) != 0:
        sys.exit("ffmpeg failed")
    print(f"{out}: {os.path.getsize(out)} bytes")


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = sys.argv[1:]
    if args and args[0] == "--sound":
        out = args[1] if len(args) > 1 else os.path.join(root, "tests", "data", "ToneVideo.avi")
        os.makedirs(os.path.dirname(out), exist_ok=True)
        tone_video(out)
        return
    out = args[0] if args else os.path.join(root, "data", "Video", "Corvane.avi")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    command = [
        "ffmpeg", "-v", "error", "-y",
        "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", f"{WIDTH}x{HEIGHT}", "-r", str(RATE), "-i", "-",
        "-c:v", "mpeg4", "-q:v", "2", "-pix_fmt", "yuv420p", "-g", "5",
        "-bitexact", "-map_metadata", "-1", out,
    ]
    encoder = subprocess.Popen(command, stdin=subprocess.PIPE)
    for frame in frames():
        encoder.stdin.write(frame)
    encoder.stdin.close()
    if encoder.wait() != 0:
        sys.exit("ffmpeg failed")
    print(f"{out}: {os.path.getsize(out)} bytes")


if __name__ == "__main__":
    main()
