#!/usr/bin/python3
"""A small master server for network play.

Game servers send it heartbeats ("HB=52922,256:<port>" and a zero byte);
it keeps each server heard within the last three heartbeat periods. Any
other text is a command from a browser or a script:

  LIST    the servers, answered as list datagrams: four zero bytes, '}',
          then six bytes a server (IPv4 address, port little-endian), at
          most 14 servers a datagram, a zero address ending the last one;
  other   answered with a text datagram: four zero bytes, '~', the text
          and a zero byte ("unknown command: ...").

Usage: master_server.py [--port N] [--seconds S]; port 0 takes a free one.
The port in use is printed on the first line of the output.
"""
import argparse
import socket
import struct
import sys
import time

HEARTBEAT_PREFIX = b"HB=52922,256:"
KEEP_SECONDS = 180.0
PER_DATAGRAM = 14
MAX_TEXT = 255
MAX_SERVERS = 4096


def list_datagrams(servers):
    entries = [socket.inet_aton(ip) + struct.pack("<H", port) for ip, port in servers]
    chunks = [entries[i:i + PER_DATAGRAM] for i in range(0, len(entries), PER_DATAGRAM)] or [[]]
    for chunk in chunks:
        yield b"\0\0\0\0}" + b"".join(chunk) + b"\0" * 6


def handle(sock, servers, data, sender, now):
    text = data.split(b"\0", 1)[0][:MAX_TEXT]
    if text.startswith(HEARTBEAT_PREFIX):
        try:
            port = int(text[len(HEARTBEAT_PREFIX):])
        except ValueError:
            return
        if 0 < port < 65536 and (len(servers) < MAX_SERVERS or (sender[0], port) in servers):
            servers[(sender[0], port)] = now
        return
    if text == b"LIST":
        live = [key for key, seen in servers.items() if now - seen < KEEP_SECONDS]
        for datagram in list_datagrams(live):
            sock.sendto(datagram, sender)
        return
    reply = b"unknown command: " + text
    sock.sendto(b"\0\0\0\0~" + reply[:MAX_TEXT] + b"\0", sender)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=5000)
    parser.add_argument("--seconds", type=float, default=0, help="stop after this long (0: never)")
    args = parser.parse_args()
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("0.0.0.0", args.port))
    print("master server on port %d" % sock.getsockname()[1], flush=True)
    servers = {}
    start = time.monotonic()
    sock.settimeout(0.2)
    while not args.seconds or time.monotonic() - start < args.seconds:
        try:
            data, sender = sock.recvfrom(2048)
        except socket.timeout:
            continue
        now = time.monotonic()
        for key in [k for k, seen in servers.items() if now - seen >= KEEP_SECONDS]:
            del servers[key]
        handle(sock, servers, data, sender, now)
    return 0


if __name__ == "__main__":
    sys.exit(main())
