#!/usr/bin/python3
# A loopback SMTP submission server for the mail tests: STARTTLS required (a certificate made
# for 127.0.0.1 in the folder given), log-in required after TLS, one user. Each message received
# is written as <n>.eml with its recipients in <n>.rcpt. Prints its port, then serves until its
# standard input closes.
import asyncio
import os
import socket
import ssl
import subprocess
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

dossier = sys.argv[1]
utilisateur, mot_de_passe = sys.argv[2].encode(), sys.argv[3].encode()
cle, certificat = os.path.join(dossier, "cle.pem"), os.path.join(dossier, "certificat.pem")
subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", cle, "-out", certificat,
                "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
               check=True, capture_output=True)
contexte = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
contexte.minimum_version = ssl.TLSVersion.TLSv1_2
contexte.load_cert_chain(certificat, cle)


class Reception:
    async def handle_DATA(self, server, session, envelope):
        n = len([f for f in os.listdir(dossier) if f.endswith(".eml")])
        with open(os.path.join(dossier, f"{n}.eml"), "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(os.path.join(dossier, f"{n}.rcpt"), "w") as f:
            f.write("\n".join(envelope.rcpt_tos))
        return "250 OK"


def authentifier(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == utilisateur and auth_data.password == mot_de_passe
    return AuthResult(success=ok, handled=False)


with socket.socket() as s:
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
serveur = Controller(Reception(), hostname="127.0.0.1", port=port, tls_context=contexte, require_starttls=True,
                     auth_required=True, auth_require_tls=True, authenticator=authentifier)
serveur.start()
print(port, flush=True)
sys.stdin.read()
serveur.stop()
