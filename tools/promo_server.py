#!/usr/bin/env python3
"""A reference promo server for development: serves the cross-promotion configuration document
at "/configs" (with an entity tag, 304 when If-None-Match matches, each request's query keys
logged) and the videos under "/videos/", over TLS. It answers a browser page of another origin
too (CORS): any origin may read it, the entity tag included, and send If-None-Match.

Without --cert/--key it makes a test certificate authority and a certificate for 127.0.0.1 with
the openssl command line, in --state (the CA's file is what the game must trust: TovrenConfig's
developmentCaFile).

    tools/promo_server.py --port 8443 --state /tmp/promo
    tools/promo_server.py --port 8443 --state /tmp/promo --revision 2   # a changed document

The document lists the studio's sample games; --revision changes it (and so its entity tag), to
show that a changed document is fetched again. Python standard library only.
"""
import argparse
import hashlib
import http.server
import json
import os
import ssl
import subprocess
import sys
import urllib.parse

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
VIDEOS = os.path.join(ROOT, "assets", "Tovren")
# (adId, sample file it is served from, game name, package id, weight). The adIds differ from
# the videos that ship with the game, so that a first run has something to download.
GAMES = [
    ("tower-rush-promo.mp4", "tower-rush.mp4", "Tower Rush", "com.brannokgames.towerrush", 3),
    ("sky-farm-promo.mp4", "sky-farm.mp4", "Sky Farm", "com.brannokgames.skyfarm", 2),
    ("bubble-pop-promo.mp4", "bubble-pop.mp4", "Bubble Pop", "com.brannokgames.bubblepop", 2),
]
# The changed document of --revision 2 and up: Bubble Pop dropped, Sky Farm with a new video.
CHANGED_GAMES = [
    GAMES[0],
    ("sky-farm-winter.mp4", "sky-farm.mp4", "Sky Farm", "com.brannokgames.skyfarm", 2),
]


def make_certificates(state):
    """A test CA and a server certificate it signed for 127.0.0.1; reused when already there."""
    os.makedirs(state, exist_ok=True)
    at = lambda name: os.path.join(state, name)
    if all(os.path.exists(at(n)) for n in ("ca.pem", "server.pem", "server.key")):
        return at("ca.pem"), at("server.pem"), at("server.key")
    with open(at("ext.cnf"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n")
    curve = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run = lambda args: subprocess.run(["openssl"] + args, check=True, capture_output=True)
    run(["req", "-x509"] + curve + ["-keyout", at("ca.key"), "-out", at("ca.pem"), "-days", "30",
                                    "-subj", "/CN=Promo Test Authority"])
    run(["req"] + curve + ["-keyout", at("server.key"), "-out", at("server.csr"),
                           "-subj", "/CN=127.0.0.1"])
    run(["x509", "-req", "-in", at("server.csr"), "-CA", at("ca.pem"), "-CAkey", at("ca.key"),
         "-CAcreateserial", "-out", at("server.pem"), "-days", "30", "-extfile", at("ext.cnf")])
    return at("ca.pem"), at("server.pem"), at("server.key")


def make_document(base, revision):
    ads = []
    for ad_id, _, name, game_id, prob in (GAMES if revision <= 1 else CHANGED_GAMES):
        entry = {"adId": ad_id, "gName": name, "gId": game_id, "strSuff": game_id}
        if prob != 1:
            entry["prob"] = str(prob)  # the server sends weights as text; a missing one is 1
        ads.append(entry)
    document = {"str": "store/", "dl": base + "/videos/", "ads": ads}
    body = json.dumps(document, indent=1).encode()
    return body, '"' + hashlib.sha256(body).hexdigest()[:16] + '"'


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "PromoServer/1"

    def end_headers(self):
        # Every answer, errors included, may be read by the game's page wherever it is served.
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Access-Control-Expose-Headers", "ETag")
        super().end_headers()

    def do_OPTIONS(self):
        # The preflight of a request with If-None-Match (not a header a page may send unasked).
        self.send_response(204)
        self.send_header("Access-Control-Allow-Methods", "GET")
        self.send_header("Access-Control-Allow-Headers", "If-None-Match")
        self.send_header("Access-Control-Max-Age", "600")
        if self.headers.get("Access-Control-Request-Private-Network") == "true":
            self.send_header("Access-Control-Allow-Private-Network", "true")
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/configs":
            return self.configs(url)
        if url.path.startswith("/videos/"):
            return self.video(url.path[len("/videos/"):])
        self.send_error(404)

    def configs(self, url):
        query = urllib.parse.parse_qs(url.query)
        tag = self.headers.get("If-None-Match", "")
        self.log_message("configs query keys %s values %s If-None-Match %s",
                         sorted(query), {k: v[0] for k, v in query.items()}, tag or "-")
        body, etag = self.server.document
        if tag == etag:
            self.send_response(304)
            self.send_header("ETag", etag)
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("ETag", etag)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def video(self, name):
        # Only the listed videos by their names: nothing else of the disk is reachable.
        files = {g[0]: g[1] for g in GAMES + CHANGED_GAMES}
        if name not in files:
            return self.send_error(404)
        with open(os.path.join(VIDEOS, files[name]), "rb") as f:
            data = f.read()
        self.log_message("video %s (%d bytes)", name, len(data))
        self.send_response(200)
        self.send_header("Content-Type", "video/mp4")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, fmt, *args):
        sys.stderr.write("promo_server: " + (fmt % args) + "\n")
        sys.stderr.flush()


def make_server(port, cert, key, revision=1, handler=Handler):
    """The server on 127.0.0.1 (port 0: a free one) and its https base address."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    server.daemon_threads = True
    base = "https://127.0.0.1:%d" % server.server_address[1]
    server.document = make_document(base, revision)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    return server, base


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--port", type=int, default=8443)
    parser.add_argument("--state", default="/tmp/promo-server",
                        help="folder of the made test CA and certificate")
    parser.add_argument("--cert", help="server certificate (PEM) instead of a made one")
    parser.add_argument("--key", help="its private key (PEM)")
    parser.add_argument("--revision", type=int, default=1,
                        help="which document to serve; another number, another document and tag")
    args = parser.parse_args()
    if bool(args.cert) != bool(args.key):
        parser.error("--cert and --key go together")
    if args.cert:
        cert, key = args.cert, args.key
    else:
        ca, cert, key = make_certificates(args.state)
        print("promo_server: trust %s" % ca, file=sys.stderr)

    server, base = make_server(args.port, cert, key, args.revision)
    print("promo_server: serving %s (document revision %d, ETag %s)"
          % (base, args.revision, server.document[1]), file=sys.stderr, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
