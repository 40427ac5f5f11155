#!/usr/bin/env python3
"""A hosting device on the loopback, for the netplay lobby: serves the
pictures of a card folder over HTTP on port 80 of its address and announces
its games to the lobby's UDP port from that address, once a period, until
the time is up or it is stopped.

    netplay-host.py --address 127.0.0.2 --card DIR [--seconds N]
                    [--period-ms MS] [--to ADDRESS] GAME...

Each GAME is "label|iconpath|rompath|gamelabel" (paths relative to the
card), announced as a game of a configured emulator (game type 23).
"""
import argparse
import functools
import http.server
import json
import socket
import sys
import threading
import time

LOBBY_PORT = 13588


def host_message(label, iconpath, rompath, hostip, gamelabel):
    # The keys in the order the hosting side writes them, without blanks.
    return json.dumps({"label": label, "iconpath": iconpath, "rompath": rompath, "hostip": hostip,
                       "gametype": 23, "gamelabel": gamelabel}, separators=(",", ":"),
                      ensure_ascii=False).encode()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        sys.stderr.write("netplay-host: " + (format % args) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--address", required=True)
    parser.add_argument("--card", required=True)
    parser.add_argument("--seconds", type=float, default=0, help="0: until stopped")
    parser.add_argument("--period-ms", type=int, default=1000)
    parser.add_argument("--to", default="127.0.0.1")
    parser.add_argument("games", nargs="+")
    args = parser.parse_args()

    messages = []
    for game in args.games:
        parts = game.split("|")
        if len(parts) != 4:
            parser.error("a game is label|iconpath|rompath|gamelabel: " + game)
        messages.append(host_message(parts[0], parts[1], parts[2], args.address, parts[3]))

    handler = functools.partial(QuietHandler, directory=args.card)
    server = http.server.ThreadingHTTPServer((args.address, 80), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()

    sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sender.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    sender.bind((args.address, 0))
    print("netplay-host: serving %s on %s, announcing %d game(s)" % (args.card, args.address, len(messages)),
          flush=True)
    end = time.monotonic() + args.seconds if args.seconds > 0 else None
    while end is None or time.monotonic() < end:
        for text in messages:
            sender.sendto(text, (args.to, LOBBY_PORT))
        time.sleep(args.period_ms / 1000.0)
    server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
